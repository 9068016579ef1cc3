#pragma once
// Moving the focus through a window's tab order, as Tab and Shift+Tab do.

class QWidget;

namespace zuli::components {

// Focuses the next control after control in its window's tab order, or the previous one when
// backwards; nothing happens when there is no other control to go to.
void MoveFocus(QWidget* control, bool backwards);

}  // namespace zuli::components
