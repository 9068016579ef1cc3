// A 10,000-row series-model list printed to PDF: fill, lay out and paint every page, side by
// side with the floor, a bare QPdfWriter drawing the same strings at the same places with
// fonts made beforehand. Prints pages per second of both, their ratio, and the peak memory
// of the process; run under `/usr/bin/time -v` for the system's view of it (goal < 300 MB).
//   print_list_bench [rounds] [ours|floor]   (one path only: its memory alone)

#include <sys/resource.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "printing/list_fill.h"
#include "printing/page_builder.h"
#include "printing/qt/page_painter.h"
#include "printing/qt/print_output.h"

using namespace zuli;
using namespace zuli::printing;
using application::ApplyRecord;
using application::ListId;
using application::Scheme;

namespace {

constexpr int kRows = 10000;
constexpr int kDpi = 1200;  // as writePdf

ApplyRecord seriesModels() {
    ApplyRecord r(Scheme::QMR1121);
    for (int i = 1; i <= kRows; ++i) {
        // Some long models, so both font sizes print.
        std::string model = "ZL-" + std::to_string(100000 + i);
        if (i % 7 == 0) model += "-系列延伸型號加長版本";
        r.list(ListId::AdvSG3).appendRow({model});
    }
    return r;
}

struct FloorText {
    int font;
    QPointF at;
    QString text;
};
struct FloorPage {
    std::vector<FloorText> texts;
};
struct Floor {
    std::vector<QFont> fonts;
    std::vector<FloorPage> pages;
};

// The strings of the built pages at their baselines in device pixels.
Floor floorOf(const std::vector<Page>& pages) {
    QPdfWriter probe(QStringLiteral("/dev/null"));
    probe.setResolution(kDpi);
    const double scale = kDpi / kGridPerInch;
    const double margin = kMarginMm / kMmPerInch * kDpi;
    Floor f;
    std::vector<FontSpec> seen;
    std::vector<double> ascents;
    for (const Page& page : pages) {
        FloorPage& out = f.pages.emplace_back();
        for (const PlacedItem& i : page.items) {
            if (i.kind != ItemKind::Text) continue;
            const QString text =
                QString::fromUtf8(i.text.data(), qsizetype(i.text.size())).trimmed();
            if (text.isEmpty()) continue;
            auto it = std::find(seen.begin(), seen.end(), i.font);
            if (it == seen.end()) {
                seen.push_back(i.font);
                f.fonts.push_back(fontFor(i.font));
                ascents.push_back(QFontMetricsF(f.fonts.back(), &probe).ascent());
                it = seen.end() - 1;
            }
            const auto index = std::size_t(it - seen.begin());
            out.texts.push_back(
                {int(index),
                 QPointF(margin + i.left * scale, margin + i.top * scale + ascents[index]), text});
        }
    }
    return f;
}

void paintFloor(const Floor& f, const QString& path) {
    QPdfWriter writer(path);
    writer.setResolution(kDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    for (std::size_t i = 0; i < f.pages.size(); ++i) {
        if (i > 0) writer.newPage();
        for (const FloorText& t : f.pages[i].texts) {
            p.setFont(f.fonts[std::size_t(t.font)]);
            p.drawText(t.at, t.text);
        }
    }
}

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const bool oursOnly = argc > 2 && std::strcmp(argv[2], "ours") == 0;
    const bool floorOnly = argc > 2 && std::strcmp(argv[2], "floor") == 0;

    const ApplyRecord record = seriesModels();
    Report list(Tqmr1121_r02_4);
    // The whole job of ours: fill the entries, lay out the pages, paint them into the file.
    auto ours = [&] {
        PrepareAP02_4(record, list);
        const std::vector<Page> pages = buildPages(list);
        if (!writePdf(pages, dir.filePath("ours.pdf"))) std::fprintf(stderr, "write failed\n");
        return pages.size();
    };
    std::size_t pageCount = 0;
    Floor floor;
    if (!oursOnly) {
        PrepareAP02_4(record, list);
        floor = floorOf(buildPages(list));
        pageCount = floor.pages.size();
    }

    std::vector<double> oursTimes, floorTimes;
    // One warm-up round each (font loading), then alternate to share the machine's noise.
    for (int i = -1; i < rounds; ++i) {
        double a = 0, b = 0;
        if (!floorOnly) a = seconds([&] { pageCount = ours(); });
        if (!oursOnly) b = seconds([&] { paintFloor(floor, dir.filePath("floor.pdf")); });
        if (i < 0) continue;
        oursTimes.push_back(a);
        floorTimes.push_back(b);
    }

    std::printf("series-model list of %d rows to PDF: %zu pages (%d rounds, medians)\n", kRows,
                pageCount, rounds);
    if (!floorOnly) {
        const double o = median(oursTimes);
        std::printf("  fill + lay out + paint : %8.1f ms  %8.0f pages/s\n", o * 1e3,
                    double(pageCount) / o);
    }
    if (!oursOnly) {
        const double f = median(floorTimes);
        std::printf("  bare QPdfWriter floor  : %8.1f ms  %8.0f pages/s\n", f * 1e3,
                    double(pageCount) / f);
    }
    if (!oursOnly && !floorOnly)
        std::printf("  ratio                  : %8.2f\n", median(oursTimes) / median(floorTimes));
    std::printf("  peak memory            : %8.1f MB (goal < 300)\n", peakMegabytes());
    return 0;
}
