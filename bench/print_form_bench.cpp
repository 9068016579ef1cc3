// Time to fill, lay out and paint the commodity application form to a PDF file, side by side
// with the floor: a bare QPdfWriter drawing the same strings, rules and frames at the same
// places with fonts made beforehand. Prints the medians and their ratio (goal: under 1.5).

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "printing/print_job.h"
#include "printing/qt/page_painter.h"
#include "printing/qt/print_output.h"

using namespace zuli;
using namespace zuli::printing;
using application::ApplyRecord;
using application::ListId;
using application::Scheme;

namespace {

// The record is fixed, so every run prints the same strings, and the floor is derived from this
// same record.
ApplyRecord sampleRecord() {
    ApplyRecord r(Scheme::QMR1121);
    r.setValue("APPLY_DATA", "NAMECHINESE", "佐立電子股份有限公司");
    r.setValue("APPLY_DATA", "ADDRESSCHINESE", "台北市中山區民權東路100號");
    r.setValue("APPLY_DATA", "COMPANYID", "12345675");
    r.setValue("APPLY_DATA", "NAMEOFMANAGER", "王大明");
    r.setValue("APPLY_DATA", "NAMEOFCONTACT", "李小華");
    r.setValue("APPLY_DATA", "TELOFCONTACT", "02-25001234");
    r.setValue("APPLY_DATA", "FAXOFCONTACT", "02-25005678");
    r.setValue("APPLY_DATA", "ContEMAIL", "lee@zuli.example");
    r.setValue("PRODUCET_DATA", "CNAME", "電源供應器");
    r.setValue("PRODUCET_DATA", "ENAME", "Power supply");
    r.setValue("PRODUCET_DATA", "TYPE", "PS-100");
    r.setValue("APPLY_KIND", "FACTURE_CODE", "1A234");
    r.setValue("", "TO_ORG", "財團法人台灣電子檢驗中心");
    r.list(ListId::AdvSG1)
        .appendRow({"12345675", "TW", "佐立一廠", "桃園市龜山區工業路1號", "TW-SGS", "Q-001"});
    r.list(ListId::AdvSG2).appendRow({"8504.40.90.00.1-A"});
    r.list(ListId::AdvSG3).appendRow({"PS-100A"});
    r.list(ListId::AdvSG4).appendRow({"SL2-IN-E-0001", "R-2024-001"});
    return r;
}

// floorOf computes its positions in pixels of this resolution and paintFloor sets it on its
// writer. The two must agree, or the floor's drawing would be scaled wrongly on the page.
constexpr int kDpi = 1200;

// What the floor draws: strings at their baselines, lines and rectangles, in device pixels.
struct FloorText {
    // Index into Floor::fonts.
    int font;
    QPointF at;
    QString text;
};
// Everything paintFloor needs, already in device pixels, so that its timed part does no layout and
// makes no fonts.
struct Floor {
    std::vector<QFont> fonts;
    std::vector<FloorText> texts;
    std::vector<QLineF> lines;
    std::vector<QRectF> rects;
};

// Turns the placed items of one page from grid units into device pixels and gathers each distinct
// font once. It runs before the timing, so none of this counts towards the floor.
Floor floorOf(const Page& page) {
    // Nothing is painted here. Font metrics depend on the device, and this one has the resolution
    // of the real writer, so the ascents come out in the same pixels as the positions.
    QPdfWriter probe(QStringLiteral("/dev/null"));
    probe.setResolution(kDpi);
    const double scale = kDpi / kGridPerInch;
    const double margin = kMarginMm / kMmPerInch * kDpi;
    // The margin is added by hand because paintFloor's page layout has zero margins, which puts
    // the origin at the corner of the paper.
    auto at = [&](double l, double t) { return QPointF(margin + l * scale, margin + t * scale); };
    Floor f;
    std::vector<FontSpec> seen;
    for (const PlacedItem& i : page.items) {
        switch (i.kind) {
            case ItemKind::HRule:
                f.lines.emplace_back(at(i.left, i.top), at(i.left + i.width, i.top));
                break;
            case ItemKind::VRule:
                f.lines.emplace_back(at(i.left, i.top), at(i.left, i.top + i.height));
                break;
            case ItemKind::Rect:
                f.rects.emplace_back(at(i.left, i.top), QSizeF(i.width * scale, i.height * scale));
                break;
            case ItemKind::Text: {
                // The frame is added before the test for empty text, so a framed item without text
                // still gets its rectangle.
                if (i.framed)
                    f.rects.emplace_back(at(i.left, i.top),
                                         QSizeF(i.width * scale, i.height * scale));
                const QString text =
                    QString::fromUtf8(i.text.data(), qsizetype(i.text.size())).trimmed();
                if (text.isEmpty()) break;
                // seen and f.fonts grow together, so a position in one is valid in the other: the
                // third distinct font gets index 2 in both.
                auto it = std::find(seen.begin(), seen.end(), i.font);
                if (it == seen.end()) {
                    seen.push_back(i.font);
                    f.fonts.push_back(fontFor(i.font));
                    // push_back may have moved the elements, so the iterator is taken anew.
                    it = seen.end() - 1;
                }
                const int index = int(it - seen.begin());
                // Items are placed by their top edge, but drawText at a point expects the
                // baseline, which lies one ascent lower.
                const double ascent = QFontMetricsF(f.fonts[std::size_t(index)], &probe).ascent();
                f.texts.push_back({index, at(i.left, i.top) + QPointF(0, ascent), text});
                break;
            }
        }
    }
    return f;
}

// The painter is destroyed before the writer, at the end of this function, so finishing the PDF
// falls within the measured time.
void paintFloor(const Floor& f, const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(kDpi);
    // Resolution and layout are set before the painter begins, so that they hold for the first
    // page.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    for (const QLineF& l : f.lines) p.drawLine(l);
    for (const QRectF& r : f.rects) p.drawRect(r);
    for (const FloorText& t : f.texts) {
        p.setFont(f.fonts[std::size_t(t.font)]);
        p.drawText(t.at, t.text);
    }
}

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy and needs at least one value. With an even count it takes the upper of the
// middle two: of 40 values, v[20], the 21st smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application object is constructed, so this must come
    // first. A value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const ApplyRecord record = sampleRecord();
    PrintTemplates templates;
    // Built once from the job's first page and reused in every round.
    const Floor floor = floorOf(applicationFormJob(record, templates).at(0));

    // At least three rounds. An argument that is no number gives 0 from atoi and so also runs
    // three.
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 40;
    std::vector<double> ours, bare;
    // Warm both paths (font loading) before timing; alternate to share the machine's noise.
    for (int i = -2; i < rounds; ++i) {
        const double a = seconds([&] {
            const auto pages = applicationFormJob(record, templates);
            // A write that fails early would time nothing.
            if (!writePdf(pages, dir.filePath("ours.pdf"))) std::abort();
        });
        const double b = seconds([&] { paintFloor(floor, dir.filePath("floor.pdf")); });
        if (i < 0) continue;
        ours.push_back(a);
        bare.push_back(b);
    }
    // The ratio printed is that of the two medians, not a median of per-round ratios: 30 ms
    // against 24 ms gives 1.25.
    const double o = median(ours), f = median(bare);
    std::printf("application form to PDF (%d rounds, medians)\n", rounds);
    std::printf("  fill + lay out + paint : %8.3f ms\n", o * 1e3);
    std::printf("  bare QPdfWriter floor  : %8.3f ms\n", f * 1e3);
    std::printf("  ratio                  : %8.2f (goal < 1.5)\n", o / f);
    // The goal is only printed. Missing it does not change the exit status.
    return 0;
}
