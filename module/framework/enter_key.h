// Enter-as-Tab of the single-window bases: what Enter (character 13) does with the focus.
#pragma once

#include <QChar>

namespace vorna::ui {
class Form;
}

namespace vorna::module {

// Applies the Enter rule of the single-window bases to `key`:
// - in a classic data grid, the grid's selected column moves one to the right (back to the
//   first after the last) and the key goes on to the grid;
// - in a multi-line text control, when `memoKeepsEnter`, nothing happens (the memo gets the
//   line break);
// - anywhere else the key is swallowed and the focus moves to the next control in tab order.
// Any other key is left alone.
void EnterAsTab(ui::Form& form, QChar& key, bool memoKeepsEnter);

}  // namespace vorna::module
