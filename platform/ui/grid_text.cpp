// The grid pack's resource strings and their provider.
#include "platform/ui/grid_text.h"

#include <QApplication>
#include <QWidget>

#include "platform/ui/table_view.h"

namespace vorna::ui {
namespace {

// Looks up grid texts through one replaceable provider, falling back to the built-in default.
// Installing or clearing the provider repaints the table views, since they read their texts while
// painting.
struct ProviderSlot {
  const QObject* owner = nullptr;
  GridTextProvider provider;
};

ProviderSlot& Slot() {
  static ProviderSlot slot;
  return slot;
}

// Texts are read when painting or when a menu is built; repainting is enough.
void RefreshGrids() {
  // Without a QApplication there are no widgets to refresh.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  for (QWidget* top : QApplication::topLevelWidgets())
    for (TableView* view : top->findChildren<TableView*>()) view->RefreshGridTexts();
}

}  // namespace

const std::vector<GridTextResource>& GridTextResources() {
  static const std::vector<GridTextResource> all = {
      kGridNoDataInfoText, kGridSummaryNone,  kGridSummarySum,     kGridSummaryMin,
      kGridSummaryMax,     kGridSummaryCount, kGridSummaryAverage,
  };
  return all;
}

QString GridText(const GridTextResource& resource) {
  const ProviderSlot& slot = Slot();
  if (slot.provider) {
    // An empty string is still an answer and is used; only nullopt selects the default.
    if (std::optional<QString> text = slot.provider(QString::fromLatin1(resource.name)))
      return *text;
  }
  return QString::fromUtf8(resource.default_text);
}

void SetGridTextProvider(const QObject* owner, GridTextProvider provider) {
  Slot().owner = owner;
  Slot().provider = std::move(provider);
  // Comes after the provider is stored, because the refreshed views ask for their texts again.
  RefreshGrids();
}

void ClearGridTextProvider(const QObject* owner) {
  // A former owner that clears late must not remove its successor's provider.
  if (Slot().owner != owner) return;
  Slot() = ProviderSlot{};
  RefreshGrids();
}

const QObject* GridTextProviderOwner() { return Slot().owner; }

}  // namespace vorna::ui
