// Reading and parsing of localizer files.
#include "platform/lang/localizer_file.h"

#include <QFile>
#include <QStringDecoder>

#include "platform/lang/lang_error.h"

namespace vorna::lang {
namespace {

// Turns the bytes of a localizer file into a language list with one table of texts per language,
// and answers lookups in it. Load reads the whole file and hands it to Parse, which first collects
// the sections and then takes the languages from [Languages], giving each the section of the same
// name. Names are case-folded when stored and again when looked up. Faults are raised as
// ELocalizerError before anything is returned, so a caller gets a complete object or none.
constexpr char kLanguagesSection[] = "languages";

struct Section {
  QString name;
  int line = 0;
  QHash<QString, QString> values;  // case-folded names
  QHash<QString, int> lines;
};

// A line of 0 means the fault belongs to the file as a whole; the message then carries no line
// number.
[[noreturn]] void Malformed(const QString& path, int line, const QString& detail) {
  QString msg = QStringLiteral("Arquivo de tradução \"%1\" inválido").arg(path);
  if (line > 0) msg += QStringLiteral(" (linha %1)").arg(line);
  throw ELocalizerError((msg + QStringLiteral(": ") + detail + QLatin1Char('.')).toStdString());
}

// Quotes let a text keep blanks at its ends, because the caller trims before calling this. Only
// the outer pair goes, inner quotes stay, and a lone quote is too short to be a pair.
QString Unquote(const QString& v) {
  if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
    return v.mid(1, v.size() - 2);
  return v;
}

}  // namespace

LocalizerFile LocalizerFile::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw ELocalizerError(QStringLiteral("Não foi possível ler o arquivo de tradução \"%1\": %2.")
                              .arg(path, file.errorString())
                              .toStdString());
  const QByteArray data = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw ELocalizerError(QStringLiteral("Não foi possível ler o arquivo de tradução \"%1\": %2.")
                              .arg(path, file.errorString())
                              .toStdString());
  return Parse(data, path);
}

LocalizerFile LocalizerFile::Parse(const QByteArray& data, const QString& path) {
  // The file is decoded in one call, so Stateless makes a sequence cut off at the end of the data
  // an error instead of holding it for a next call.
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decode(data);
  if (decode.hasError()) Malformed(path, 0, QStringLiteral("o texto não está em UTF-8"));
  // A mark left in place would stick to the first line and hide a section header there.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);

  std::vector<Section> sections;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    const int n = i + 1;
    // Trimming also removes the carriage return of Windows line ends. Comments are recognised only
    // at the start of a line; a later semicolon or # belongs to the text.
    const QString line = lines.at(i).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
      continue;
    if (line.startsWith(QLatin1Char('['))) {
      if (!line.endsWith(QLatin1Char(']')))
        Malformed(path, n, QStringLiteral("falta \"]\" no nome da seção"));
      const QString name = line.mid(1, line.size() - 2).trimmed();
      if (name.isEmpty()) Malformed(path, n, QStringLiteral("seção sem nome"));
      for (const Section& s : sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
          Malformed(path, n, QStringLiteral("a seção [%1] aparece mais de uma vez").arg(name));
      sections.push_back(Section{name, n, {}, {}});
      continue;
    }
    // The first equals sign splits the line, so a text may contain more of them: a=b=c gives the
    // name a and the text b=c.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) Malformed(path, n, QStringLiteral("esperado nome=texto"));
    const QString name = line.left(eq).trimmed();
    if (name.isEmpty()) Malformed(path, n, QStringLiteral("falta o nome antes de \"=\""));
    if (sections.empty())
      Malformed(path, n, QStringLiteral("\"%1\" está fora de qualquer seção").arg(name));
    Section& s = sections.back();
    const QString key = name.toCaseFolded();
    if (s.values.contains(key))
      Malformed(path, n,
                QStringLiteral("\"%1\" aparece mais de uma vez na seção [%2]").arg(name, s.name));
    s.values.insert(key, Unquote(line.mid(eq + 1).trimmed()));
    s.lines.insert(key, n);
  }

  const Section* list = nullptr;
  for (const Section& s : sections)
    if (s.name.compare(QLatin1String(kLanguagesSection), Qt::CaseInsensitive) == 0) list = &s;
  if (!list) Malformed(path, 0, QStringLiteral("falta a seção [Languages]"));

  const QString count_text = list->values.value(QStringLiteral("count"));
  bool ok = false;
  const int count = count_text.toInt(&ok);
  // Tested before the number, because a missing Count also fails toInt and would get the wrong
  // message.
  if (!list->values.contains(QStringLiteral("count")))
    Malformed(path, list->line, QStringLiteral("falta Count na seção [Languages]"));
  if (!ok || count < 0)
    Malformed(path, list->lines.value(QStringLiteral("count")),
              QStringLiteral("Count deve ser um número inteiro não negativo"));
  // Together with the loop below this leaves no room for stray entries: Count=2 needs exactly
  // three names, and both 1 and 2 must be among them.
  if (list->values.size() != count + 1)
    Malformed(path, list->line,
              QStringLiteral("a seção [Languages] deve ter Count e as entradas 1 a %1").arg(count));

  LocalizerFile file;
  for (int i = 1; i <= count; ++i) {
    const QString key = QString::number(i);
    if (!list->values.contains(key))
      Malformed(path, list->line, QStringLiteral("falta o idioma %1 na seção [Languages]").arg(i));
    const QString name = list->values.value(key);
    if (name.isEmpty())
      Malformed(path, list->lines.value(key), QStringLiteral("idioma %1 sem nome").arg(i));
    // A language called Languages would pick up the list section as its texts.
    if (name.compare(QLatin1String(kLanguagesSection), Qt::CaseInsensitive) == 0 ||
        file.languages_.contains(name, Qt::CaseInsensitive))
      Malformed(path, list->lines.value(key),
                QStringLiteral("nome de idioma repetido ou reservado: \"%1\"").arg(name));
    file.languages_.push_back(name);
    // A language without a section gets an empty table, which keeps texts_ and languages_ aligned
    // by position.
    QHash<QString, QString> texts;
    for (const Section& s : sections)
      if (s.name.compare(name, Qt::CaseInsensitive) == 0) texts = s.values;
    file.texts_.push_back(std::move(texts));
  }
  return file;
}

std::optional<QString> LocalizerFile::Text(int position, const QString& resource) const {
  if (position < 0 || position >= static_cast<int>(texts_.size())) return std::nullopt;
  const auto& texts = texts_[static_cast<size_t>(position)];
  const auto it = texts.constFind(resource.toCaseFolded());
  if (it == texts.constEnd() || it->isEmpty()) return std::nullopt;
  return *it;
}

// Entries with an empty text are counted here, although Text reports them as absent.
int LocalizerFile::TextCount(int position) const {
  if (position < 0 || position >= static_cast<int>(texts_.size())) return 0;
  return static_cast<int>(texts_[static_cast<size_t>(position)].size());
}

}  // namespace vorna::lang
