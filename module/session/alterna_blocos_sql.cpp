// Optional statement blocks switched on a query's statement.
#include "module/session/alterna_blocos_sql.h"

#include "platform/db/query.h"

namespace vorna::module {

void AlternaBlocosSQL(db::Query& query, const std::vector<std::string>& nomes, bool incluir) {
  query.SQL().SetText(AlternaBlocosTexto(query.SQL().Text(), nomes, incluir));
}

}  // namespace vorna::module
