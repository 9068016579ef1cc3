#pragma once
// Helpers the page builders share: leaf pages inside scroll areas, rows of captions and fields,
// field widths from their limits, the list grids and the list buttons.

#include <QGridLayout>
#include <initializer_list>

#include "window/form_pages.h"

class QBoxLayout;
class QLayout;

namespace zuli::window::layout {

class Builder {
  public:
    // `fields` may be null while only the frame is made.
    Builder(FormPages& pages, FieldWidgets* fields, const application::FormState& state,
            int charWidth);

    FormPages& pages;
    FieldWidgets* fields;
    const application::FormState& state;
    application::Scheme scheme;
    int cw;  // width of a digit in the window's font
    application::Page page =
        application::Page::TabSheet1;  // the page being built, whose walk `walk` extends
    QWidget* content = nullptr;        // and the widget its layout lives in

    // A tab page of the control; a scrolling one holds its content in a scroll area, so that a
    // page that does not fit the window can be scrolled. Returns the widget to lay out; for a
    // scrolling page that is not needed `now`, nullptr: scrolledContent makes it with the page.
    QWidget* sheet(application::Page page, QTabWidget* control, bool scrolling, bool now);
    // The scroll area of a scrolling sheet and its content, which it returns.
    static QWidget* scrolledContent(QWidget* sheet);

    // Caption and field at (row, 2 * col), the field spanning `span` cells; a note follows the
    // field in the next cell, or stands below it in a narrow column. The grid must already be
    // in its widget: the field is made there, in the font it keeps.
    void field(QGridLayout* grid, application::Control c, int row, int col, int span = 1,
               bool noteBelow = false);
    // Width of a field from its limit or mask; wide fields stretch.
    void size(application::Control c);

    // The grid of a list with its buttons row above it.
    void list(QBoxLayout* into, application::ListId id, int visibleRows = 6);

    // Adds to the tab walk.
    void walk(QWidget* w) { pages.walks[pageIndex(page)].push_back(w); }
};

// A grid of caption/field pairs with the captions right-aligned and the fields' columns taking
// the spare width.
QGridLayout* fieldGrid(int columns);

}  // namespace zuli::window::layout
