// Alignment of child controls to the edges of their container, as the module's window
// definitions describe them: top and bottom controls keep their height and take the full
// width, left and right controls keep their width, and a client control fills what is left.
// Controls of one kind are stacked in their order of position (then of creation).
#pragma once

#include "platform/ui/types.h"

class QWidget;

namespace vorna::ui {

// Aligns `control` in its parent; the parent re-arranges whenever it or an aligned child is
// resized, shown or hidden.
void SetAlign(QWidget* control, Align align);
Align GetAlign(const QWidget* control);
// Arranges the aligned children of `container` now.
void ArrangeChildren(QWidget* container);

}  // namespace vorna::ui
