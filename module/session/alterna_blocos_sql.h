// Optional statement blocks. A block named N is either on,
//   /*N(I)*/ ... /*N(F)*/       (both markers are whole comments; the text is live)
// or off,
//   /*N(R) ... N(R)*/           (one comment; every colon inside doubled, so the query's
//                                parameter scanner sees no parameter in it)
// Switching a block off and on again gives back exactly the text it started from.
#pragma once

#include <string>
#include <vector>

namespace vorna::db {
class Query;
}

namespace vorna::module {

// Switches every block of each name in `nomes` (in that order) on (`incluir` true) or off.
// Names are case-sensitive; a name without blocks, or whose blocks are already in the wanted
// form, changes nothing. A text that is malformed for one of the names (a closing marker
// before its opening one, blocks inside blocks, an unclosed block, a block holding its own
// closing marker, a name with ':', '*' or '/') comes back unchanged as a whole. Never fails.
std::string AlternaBlocosTexto(const std::string& texto, const std::vector<std::string>& nomes,
                               bool incluir);

// The same on a query's statement: takes its lines (each followed by CR LF), switches, and
// assigns the result back as the whole statement, even when nothing changed. Assigning closes
// the query and rebuilds its parameters, keeping the values of the names that remain.
void AlternaBlocosSQL(db::Query& query, const std::vector<std::string>& nomes, bool incluir);

}  // namespace vorna::module
