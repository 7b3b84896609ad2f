// The built-in texts of the grid pack (the table view's empty-data text, its footer summary
// menu). Each text has a resource name and an English default; a provider, installed by the
// grid localizer while it is active, may replace any of them.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vorna::ui {

struct GridTextResource {
  const char* name;
  const char* default_text;
};

// Shown in the data area of a table view without rows.
inline constexpr GridTextResource kGridNoDataInfoText{"scxGridNoDataInfoText",
                                                      "<No data to display>"};
// The footer summary menu of a table view.
inline constexpr GridTextResource kGridSummaryNone{"cxSGridNone", "None"};
inline constexpr GridTextResource kGridSummarySum{"cxSGridSumMenuItem", "Sum"};
inline constexpr GridTextResource kGridSummaryMin{"cxSGridMinMenuItem", "Min"};
inline constexpr GridTextResource kGridSummaryMax{"cxSGridMaxMenuItem", "Max"};
inline constexpr GridTextResource kGridSummaryCount{"cxSGridCountMenuItem", "Count"};
inline constexpr GridTextResource kGridSummaryAverage{"cxSGridAvgMenuItem", "Average"};

// Every resource above, in this order.
const std::vector<GridTextResource>& GridTextResources();

// Answers the text of a resource name, or nothing to keep the default.
using GridTextProvider = std::function<std::optional<QString>(const QString& name)>;

// The text of a resource: the provider's when it answers, else the default.
QString GridText(const GridTextResource& resource);

// Installs `provider` on behalf of `owner`, replacing any other, and repaints the grids on
// screen. ClearGridTextProvider removes it only while `owner` is the one installed.
void SetGridTextProvider(const QObject* owner, GridTextProvider provider);
void ClearGridTextProvider(const QObject* owner);
const QObject* GridTextProviderOwner();

}  // namespace vorna::ui
