// Parsing and translating a statement's text (see translation_cache.h).
#include "platform/sql/run/translation_cache.h"

#include "platform/sql/parse/parser.h"

namespace vorna::sql {

TranslationPtr TranslateText(const std::string& text, Catalog& catalog,
                             const RoutineLookup& routines, Target target) {
  ast::StatementPtr parsed = Parse(text);
  return Translate(*parsed, catalog, routines, target);
}

}  // namespace vorna::sql
