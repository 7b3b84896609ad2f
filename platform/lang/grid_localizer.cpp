// The grid localizer: file, language position, activation.
#include "platform/lang/grid_localizer.h"

#include <algorithm>

#include "platform/ui/grid_text.h"

namespace vorna::lang {

// Supplies grid texts from a loaded language file through a provider callback. Loading, selecting
// a language and activating all lead to Install while active, and the callback captures this, so
// the destructor must clear it.
GridLocalizer::GridLocalizer(QObject* owner, const QString& name) : QObject(owner) {
  setObjectName(name);
}

GridLocalizer::~GridLocalizer() { ui::ClearGridTextProvider(this); }

void GridLocalizer::LoadFromFile(const QString& path) {
  LocalizerFile loaded = LocalizerFile::Load(path);
  // Load has already succeeded here; had it thrown, the old file and name would remain.
  file_ = std::move(loaded);
  file_name_ = path;
  SetLanguageIndex(index_);  // clamps, and shows the new texts when active
}

void GridLocalizer::SetLanguageIndex(int position) {
  const int count = static_cast<int>(file_.Languages().size());
  // The empty case is split off because clamp needs an upper bound of at least 0; with 3
  // languages, position 5 becomes 2.
  index_ = count == 0 ? -1 : std::clamp(position, 0, count - 1);
  if (active_) Install();
}

QString GridLocalizer::LanguageName() const {
  return index_ >= 0 ? file_.Languages().at(index_) : QString();
}

void GridLocalizer::SetActive(bool on) {
  if (on == active_) return;
  active_ = on;
  if (on)
    Install();
  else
    ui::ClearGridTextProvider(this);
}

std::optional<QString> GridLocalizer::Text(const QString& resource) const {
  return file_.Text(index_, resource);
}

void GridLocalizer::Install() {
  ui::SetGridTextProvider(this, [this](const QString& resource) { return Text(resource); });
}

}  // namespace vorna::lang
