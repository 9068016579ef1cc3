// The reference of print_cli_bench: QPdfWriter alone (Qt GUI, nothing of ours) drawing the
// pages of a series list, its rows made here as the benchmark's file holds them (ROW1, then
// "n.ZL-n", every seventh with a long name), nothing read or parsed. Where the texts go and
// their sizes come from the benchmark, which takes them from the laid-out job (device pixels at
// 1200 per inch):
//   bare_pdf OUT.pdf PAGES FIRST ROWS PER_PAGE FAMILIES
//            TITLE_X TITLE_Y TITLE_POINTS TITLE NAME_X NAME_Y NAME
//            ROW_X FIRST_ROW_Y ROW_Y PITCH POINTS LONG_DROP LONG_POINTS ROW1 END
// PAGES pages in all, the rows from page FIRST on (the pages before, the form's, left empty),
// PER_PAGE rows a page, each page under its title and the list's name, END after the last row;
// the first row of page FIRST stands at FIRST_ROW_Y, of the later pages at ROW_Y, and a long
// name LONG_DROP lower than a short one.

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <cstdlib>
#include <string>

namespace {

QFont fontOf(const QStringList& families, double points) {
    // The same settings as the program's fonts, so that both draw the same glyphs.
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(points);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 23) return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const auto number = [&](int i) { return std::atof(argv[i]); };
    const int pages = std::atoi(argv[2]), first = std::atoi(argv[3]), rows = std::atoi(argv[4]),
              perPage = std::atoi(argv[5]);
    const QStringList families = QString::fromUtf8(argv[6]).split(QLatin1Char('|'));
    const QPointF titleAt(number(7), number(8)), nameAt(number(11), number(12));
    const QString title = QString::fromUtf8(argv[10]), name = QString::fromUtf8(argv[13]);
    const double rowX = number(14), firstRowY = number(15), rowY = number(16), pitch = number(17),
                 longDrop = number(19);
    const QFont titleFont = fontOf(families, number(9)), rowFont = fontOf(families, number(18)),
                longFont = fontOf(families, number(20));
    const QString row1 = QString::fromUtf8(argv[21]), end = QString::fromUtf8(argv[22]);

    QPdfWriter writer(QString::fromLocal8Bit(argv[1]));
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    int row = 1;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) writer.newPage();
        if (page < first) continue;
        p.setFont(titleFont);
        p.drawText(titleAt, title);
        p.drawText(nameAt, name);
        const double top = page == first ? firstRowY : rowY;
        for (int slot = 0; slot < perPage && row <= rows + 1; ++slot, ++row) {
            const double y = top + slot * pitch;
            const std::string n = std::to_string(row);
            const bool isLong = row <= rows && row % 7 == 0;
            const QString text = row > rows ? end
                                 : row == 1 ? row1
                                 : isLong
                                     ? QString::fromUtf8(n + ".ZL-" + n + "-系列延伸型號加長版本")
                                     : QString::fromStdString(n + ".ZL-" + n);
            p.setFont(isLong ? longFont : rowFont);
            p.drawText(QPointF(rowX, y + (isLong ? longDrop : 0)), text);
        }
    }
    return p.end() ? 0 : 1;
}
