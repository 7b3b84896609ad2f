// Enter-as-Tab of the single-window bases.
#include "module/framework/enter_key.h"

#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"

namespace vorna::module {

// Branches on the type of the focused control: grid first, then memo, then the move to the next
// control.
void EnterAsTab(ui::Form& form, QChar& key, bool memoKeepsEnter) {
  if (key != QChar(13)) return;
  QWidget* focus = form.ActiveControl();
  if (auto* grid = qobject_cast<ui::DBGrid*>(focus)) {
    // Without columns not even index 0 exists. With 3 columns, index 1 goes to 2, and 2 back to 0.
    if (grid->ColumnCount() == 0) return;
    if (grid->SelectedIndex() < grid->ColumnCount() - 1)
      grid->SetSelectedIndex(grid->SelectedIndex() + 1);
    else
      grid->SetSelectedIndex(0);
    return;
  }
  if (memoKeepsEnter && (qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus)))
    return;
  key = QChar();
  form.SelectNext(focus, true, true);
}

}  // namespace vorna::module
