// Table checksums over the front end's values.
#include "host/db/table_checksum.h"

#include <QCryptographicHash>

#include <algorithm>
#include <array>

#include "host/db/database_builder.h"
#include "host/db/result_printer.h"
#include "platform/sql/connection.h"

namespace vorna::hostdb {

// Turns each non-temporary, schema-qualified demo table into a row count and a short hash, read
// through the given connection. Each row becomes one line of text, then a 32-byte digest, and the
// sorted digests feed a final hash, so memory grows by one digest per row rather than by the row's
// size.
std::vector<TableChecksum> TableChecksums(sql::Connection& conn) {
  std::vector<TableChecksum> out;
  for (const auto& t : DemoTables()) {
    if (t.temporary || t.name.find('.') == std::string::npos) continue;
    auto st = conn.Prepare("SELECT * FROM " + t.name);
    const int cols = static_cast<int>(st->Columns().size());
    std::vector<std::array<char, 32>> digests;
    std::string line;
    while (st->Step()) {
      line.clear();
      for (int c = 0; c < cols; ++c) {
        if (c) line += '\t';
        AppendFieldText(line, st->Value(c));
      }
      const QByteArray d = QCryptographicHash::hash(QByteArrayView(line.data(), line.size()),
                                                    QCryptographicHash::Sha256);
      std::array<char, 32> a{};
      std::copy_n(d.constData(), 32, a.begin());
      digests.push_back(a);
    }
    // Equal rows keep one digest each, so a duplicated row changes both the count and the hash.
    std::sort(digests.begin(), digests.end());
    QCryptographicHash all(QCryptographicHash::Sha256);
    for (const auto& d : digests) all.addData(QByteArrayView(d.data(), d.size()));
    out.push_back({t.name, static_cast<std::int64_t>(digests.size()),
                   all.result().toHex().left(16).toStdString()});
  }
  return out;
}

}  // namespace vorna::hostdb
