// The user's rights.
#include "module/framework/direitos_usuario.h"

#include <memory>

#include "module/framework/direitos_usuario_sql.h"
#include "platform/db/query.h"

namespace vorna::module {

// Opens a short-lived query and copies its three columns into a struct returned by value, so the
// result outlives the query, which unique_ptr deletes on return or exception.
DireitosUsuario CarregaDireitosUsuario(QObject* owner) {
  auto q = std::make_unique<db::Query>(owner);
  q->SetDatabaseName("Data_Base");
  q->SQL().SetText(kSqlDireitosUsuario);
  q->Open();
  DireitosUsuario d;
  d.NO_Insert = q->FieldByName("NO_INSERT").AsInteger() == 1;
  d.NO_Update = q->FieldByName("NO_UPDATE").AsInteger() == 1;
  d.NO_Delete = q->FieldByName("NO_DELETE").AsInteger() == 1;
  return d;
}

}  // namespace vorna::module
