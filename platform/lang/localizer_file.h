// LocalizerFile: the contents of a grid localizer file (format in README.md): the language
// list and, per language, resource name = text. Parsing is strict: anything that is not a
// blank line, a comment, a section header or a name=value line inside a section, and a
// language list that does not add up, raises ELocalizerError naming the file and the line.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vorna::lang {

class LocalizerFile {
 public:
  // Reads and parses a file. Throws ELocalizerError when it cannot be read or is malformed.
  static LocalizerFile Load(const QString& path);
  // Parses UTF-8 text (a byte-order mark is skipped); `path` only names the file in messages.
  static LocalizerFile Parse(const QByteArray& data, const QString& path);

  const QStringList& Languages() const { return languages_; }
  // The text of a resource (name compared without regard to case) in the language at
  // `position` (from 0); nothing when the file has none or leaves it empty.
  std::optional<QString> Text(int position, const QString& resource) const;
  // How many texts a language has.
  int TextCount(int position) const;

 private:
  QStringList languages_;
  std::vector<QHash<QString, QString>> texts_;  // keys case-folded
};

}  // namespace vorna::lang
