// GridLocalizer: the localizer of the grid pack. Its storage is a file (format in README.md):
// it loads the file's languages and texts, selects a language by position, and while active
// it answers the grid pack's built-in texts (ui::GridText) from the selected language; texts
// the language lacks keep their defaults.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/lang/localizer_file.h"

namespace vorna::lang {

class GridLocalizer : public QObject {
  Q_OBJECT

 public:
  explicit GridLocalizer(QObject* owner = nullptr, const QString& name = {});
  // Gives the grid pack its defaults back when it is the active localizer.
  ~GridLocalizer() override;

  // Loads languages and texts from a file and remembers it as FileName. Throws
  // ELocalizerError when the file cannot be read or is malformed; nothing changes then. The
  // selected position is clamped to the new list; an active localizer shows the new texts.
  void LoadFromFile(const QString& path);
  QString FileName() const { return file_name_; }

  QStringList Languages() const { return file_.Languages(); }
  // Selects the language at a position of the list, from 0, clamped to the list; -1 when the
  // list is empty.
  void SetLanguageIndex(int position);
  int LanguageIndex() const { return index_; }
  QString LanguageName() const;

  // Activating makes the grid pack take its texts from the selected language (one localizer
  // at a time: the last activated); deactivating restores the defaults.
  void SetActive(bool on);
  bool Active() const { return active_; }

  // The selected language's text of a grid resource, active or not.
  std::optional<QString> Text(const QString& resource) const;

 private:
  void Install();

  LocalizerFile file_;
  QString file_name_;
  int index_ = -1;
  bool active_ = false;
};

}  // namespace vorna::lang
