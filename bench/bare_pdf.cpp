// The reference of print_cli_bench: QPdfWriter alone (Qt GUI, nothing of ours) drawing the
// pages a file describes, one item a line:
//   P                                   a new page
//   F points bold family|family|...     a font (index = order of appearance)
//   L x1 y1 x2 y2                       a line, device pixels at 1200 per inch
//   R x y w h                           a rectangle
//   T font x y text                     a text at its baseline
//   bare_pdf PAGES OUT.pdf

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::ifstream in(argv[1]);
    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    QPen pen(Qt::black);
    pen.setWidthF(1200 / 96.0);
    p.setPen(pen);
    std::vector<QFont> fonts;
    bool first = true;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        char kind = 0;
        s >> kind;
        if (kind == 'P') {
            if (!first) writer.newPage();
            first = false;
        } else if (kind == 'F') {
            double points = 0;
            int bold = 0;
            std::string families;
            s >> points >> bold;
            s.get();
            std::getline(s, families);  // names hold blanks
            // The same settings as the program's fonts, so that both draw the same glyphs.
            QFont f;
            f.setFamilies(QString::fromStdString(families).split(QLatin1Char('|')));
            f.setPointSizeF(points);
            f.setBold(bold != 0);
            f.setKerning(false);
            f.setHintingPreference(QFont::PreferNoHinting);
            f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
            fonts.push_back(f);
        } else if (kind == 'L') {
            double a, b, c, d;
            s >> a >> b >> c >> d;
            p.drawLine(QPointF(a, b), QPointF(c, d));
        } else if (kind == 'R') {
            double a, b, c, d;
            s >> a >> b >> c >> d;
            p.drawRect(QRectF(a, b, c, d));
        } else if (kind == 'T') {
            std::size_t font = 0;
            double x, y;
            s >> font >> x >> y;
            s.get();
            std::string text;
            std::getline(s, text);
            p.setFont(fonts.at(font));
            p.drawText(QPointF(x, y), QString::fromUtf8(text.data(), qsizetype(text.size())));
        }
    }
    return p.end() ? 0 : 1;
}
