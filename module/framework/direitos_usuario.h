// The user's insert/update/delete rights, as the screens read them from the database package.
#pragma once

#include <QObject>

namespace vorna::module {

struct DireitosUsuario {
  bool NO_Insert = false;
  bool NO_Update = false;
  bool NO_Delete = false;
};

// Reads the rights on a temporary query owned by `owner` on the alias "Data_Base": each flag is
// true exactly when its column equals 1 (NULL or any other value grants the right). The query
// is freed on every path; database errors propagate.
DireitosUsuario CarregaDireitosUsuario(QObject* owner);

}  // namespace vorna::module
