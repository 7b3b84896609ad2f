// Splits a script into statements: a line holding only "/" ends a statement, so does a ";"
// at the end of a line outside a BEGIN ... END block, quotes and comments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorna::sql {

// Statements in order, trimmed, without the ";" or "/" that ended them (a block keeps its
// "END;"). Empty statements are dropped. Never fails: an unterminated quote or comment runs
// to the end of the script.
std::vector<std::string> SplitScript(std::string_view script);

}  // namespace vorna::sql
