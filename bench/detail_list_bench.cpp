// Time per row of adding, moving through and deleting production-site rows through the form's
// own operations, at 1,000 and at 100,000 rows side by side. The ratios should stay near 1:
// those operations cost constant (amortised) time whatever the length of the list.

#include <chrono>
#include <cstdio>
#include <string>

#include "application/form_state.h"

namespace {

using namespace zuli::application;

// Takes the window's place so that the form's operations run without a display. Message boxes are
// counted for the check at the end of measure; a yes/no question is answered no and is not
// counted.
class QuietUi : public FormUi {
  public:
    void showStatus(std::string_view) override {}
    void errorBox(std::string_view) override { ++messages; }
    void infoBox(std::string_view) override { ++messages; }
    void plainBox(std::string_view) override { ++messages; }
    bool askYesNo(std::string_view) override { return false; }
    void turnTo(Page) override {}
    void focus(Control) override {}
    int messages = 0;
};

using Clock = std::chrono::steady_clock;

// Nanoseconds per row. Each delete figure is divided by the rows deleted in its own phase, not by
// the full length of the list.
struct PerRow {
    double add = 0, move = 0, deleteFront = 0, deleteMiddle = 0;
};

double nsPerRow(Clock::duration d, std::size_t rows) {
    return std::chrono::duration<double, std::nano>(d).count() / static_cast<double>(rows);
}

// Runs all phases on one form, each starting from the list the previous one left: add the rows,
// walk them, delete half, delete the rest. Needs at least 2 rows, or half is zero and the middle
// figure has nothing to divide by.
PerRow measure(std::size_t rows) {
    QuietUi ui;
    FormState form(Scheme::QMR1121, ui);
    form.showPage(Page::TabSheet5);
    PerRow r;

    auto t = Clock::now();
    // The figure covers setting the six fields as well as addRow itself.
    for (std::size_t i = 0; i < rows; ++i) {
        (void)form.setText(Control::Edit42, "12345675");
        (void)form.setText(Control::HCodeBox3, "TW");
        (void)form.setText(Control::Edit8, "第" + std::to_string(i) + "廠");
        (void)form.setText(Control::Edit9, "台北市中正區");
        (void)form.setText(Control::HCodeBox2, "TW-SGS");
        (void)form.setText(Control::MaskEdit5, "1151231");
        (void)form.addRow(ListId::AdvSG1);
    }
    r.add = nsPerRow(Clock::now() - t, rows);

    (void)form.moveFirst();
    t = Clock::now();
    for (std::size_t i = 0; i < rows; ++i) (void)form.moveNext();
    r.move = nsPerRow(Clock::now() - t, rows);

    // Delete half the rows from the middle, then the rest from the front.
    const std::size_t half = rows / 2;
    (void)form.AdvSG1ClickCell(ListId::AdvSG1, 1, half);
    t = Clock::now();
    for (std::size_t i = 0; i < half; ++i) (void)form.deleteRow(ListId::AdvSG1);
    r.deleteMiddle = nsPerRow(Clock::now() - t, half);

    (void)form.moveFirst();
    // Asked of the list rather than assumed equal to half: 1,001 rows leave 501 after 500
    // deletions.
    const std::size_t rest = form.list(ListId::AdvSG1).dataRowCount();
    t = Clock::now();
    for (std::size_t i = 0; i < rest; ++i) (void)form.deleteRow(ListId::AdvSG1);
    r.deleteFront = nsPerRow(Clock::now() - t, rest);

    // The results of the single calls are discarded above, so a refused operation shows up here,
    // as a box raised or a row left over. This warns on stderr and still returns the figures.
    if (ui.messages != 0 || form.list(ListId::AdvSG1).dataRowCount() != 0)
        std::fprintf(stderr, "unexpected: %d messages, %zu rows left\n", ui.messages,
                     form.list(ListId::AdvSG1).dataRowCount());
    return r;
}

}  // namespace

int main() {
    (void)measure(1000);  // warm up
    const PerRow small = measure(1000);
    const PerRow large = measure(100000);
    std::printf("production-site list (AdvSG1), time per row\n");
    std::printf("%-22s %14s %14s %8s\n", "operation", "1,000 rows", "100,000 rows", "ratio");
    // The ratio is large over small, so 2.00 means a row costs twice as much at 100,000 rows.
    const auto line = [](const char* what, double a, double b) {
        std::printf("%-22s %11.0f ns %11.0f ns %8.2f\n", what, a, b, b / a);
    };
    line("add (新增)", small.add, large.add);
    line("next (下筆)", small.move, large.move);
    line("delete, middle (刪除)", small.deleteMiddle, large.deleteMiddle);
    line("delete, front (刪除)", small.deleteFront, large.deleteFront);
    return 0;
}
