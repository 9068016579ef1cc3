// Both application forms printed to PDF and read back with poppler: every fixed text of the
// official forms on its line and in its order, every filled value inside its label, nothing
// else on the page, no two texts on top of each other, every font embedded and Kai for Chinese.

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <optional>

#include "form_listings.h"
#include "printing/page_builder.h"
#include "printing/print_job.h"
#include "printing/qt/preview/job_preview.h"
#include "printing/qt/print_output.h"

using namespace zuli;
using namespace zuli::printing;
using application::ApplyRecord;
using application::ListId;
using application::Scheme;

namespace {

// The application form of a record straight to PDF; false when the job has no page.
bool writeApplicationFormPdf(const ApplyRecord& record, const QString& path,
                             QString* error = nullptr) {
    // The pages are built here, so a record that gives none returns before writePdf and whatever
    // file stands at the path is left alone.
    PrintTemplates templates;
    const std::vector<Page> pages = applicationFormJob(record, templates);
    if (pages.empty()) {
        if (error) *error = QStringLiteral("the application names no accepting institution");
        return false;
    }
    const TemplateDef& form = record.scheme() == Scheme::QMR1121 ? Tqmr1121_r12 : Tqmr1121_rV2;
    return writePdf(pages, path, error,
                    QString::fromUtf8(form.title.data(), qsizetype(form.title.size())));
}

// 72 points and 25.4 mm both make an inch, so 10 mm are about 28.35 points.
constexpr double kPtPerMm = 72.0 / 25.4;
// Box positions count 96 to the inch, so one grid unit is 0.75 points.
constexpr double kPtPerGrid = 72.0 / 96.0;

struct Word {
    QString text;
    double x0, y0, x1, y1;  // points from the paper's top left
    // Set once an expected text has claimed the word; checkForm reports each word still unclaimed
    // at its end as stray.
    bool used = false;
    double yMm() const { return y0 / kPtPerMm; }
};

// Gives an empty string when the program does not start, runs over 60 seconds or exits with an
// error, so callers see such a failure as no words, no pages or no rows.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString unescape(QString s) {
    // The ampersand has to come last: "&amp;lt;" stands for the text "&lt;", and replacing "&amp;"
    // first would turn it into "<".
    s.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'");
    return s.replace("&amp;", "&");
}

// Reads the first page only. Each call runs pdftotext again and returns words with none marked
// used, so a second call sees the page complete.
std::vector<Word> wordsOf(const QString& pdf) {
    const QString xml = run("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto it = re.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        words.push_back({unescape(m.captured(5)), m.captured(1).toDouble(),
                         m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    return words;
}

// A failed pdfinfo run leaves the capture empty and the count 0, which no caller takes for a
// printed form.
int pageCount(const QString& pdf) {
    static const QRegularExpression re(R"(Pages:\s+(\d+))");
    return re.match(run("pdfinfo", {pdf})).captured(1).toInt();
}

// pdftotext splits at blanks, the ideographic one included.
QStringList tokens(const QString& text) {
    // Runs of blanks count as one break and empty parts are dropped, so a text of blanks alone
    // gives an empty list. Check for that before take(), which reads the first token
    // unconditionally.
    static const QRegularExpression blanks(QStringLiteral("[ \u3000]+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

QString q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Where a run of tokens stands, in points: the left edge and top of its first word, the right edge
// of its last.
struct Span {
    double x0, x1, y0;
};

// The tokens on one baseline, the first at a word accepted by `first`, each further one the
// nearest unused word of that text to the right. Marks the words used.
std::optional<Span> take(std::vector<Word>& words, const QStringList& toks,
                         const std::function<bool(const Word&)>& first, bool prefixOk = false) {
    // Of all the words that qualify as the start, the leftmost wins. With prefixOk a word may be
    // just the front of the first token, because wrapping can break a long token without a blank:
    // pdftotext then returns its first line as a word of its own.
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Word& w = words[i];
        const bool same = w.text == toks[0] || (prefixOk && toks[0].startsWith(w.text));
        if (!w.used && same && first(w) && (!best || w.x0 < words[*best].x0)) best = i;
    }
    if (!best) return std::nullopt;
    // Indices are only collected here and marked after the last token is found, so a failed search
    // leaves every word as it was.
    std::vector<std::size_t> picked{*best};
    for (qsizetype t = 1; t < toks.size(); ++t) {
        const Word& prev = words[picked.back()];
        std::optional<std::size_t> next;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const Word& w = words[i];
            // Same baseline means tops within 0.6 points of each other; the next word may begin up
            // to 0.5 points before the previous one ends, to allow for rounding.
            if (w.used || w.text != toks[t] || std::abs(w.y0 - prev.y0) > 0.6 ||
                w.x0 < prev.x1 - 0.5)
                continue;
            if (!next || w.x0 < words[*next].x0) next = i;
        }
        if (!next) return std::nullopt;
        picked.push_back(*next);
    }
    for (std::size_t i : picked) words[i].used = true;
    return Span{words[picked.front()].x0, words[picked.back()].x1, words[picked.front()].y0};
}

// From a grid position on the page to points on the paper, with the 10 mm margin added: grid 96
// gives 28.35 + 72 = 100.35 points. The same formula serves both directions, across and down.
double paperPt(double grid) { return 10.0 * kPtPerMm + grid * kPtPerGrid; }

// Checks one printed form against its listing; `page` is the built page that was printed.
void checkForm(const QString& pdf, const Page& page, const std::vector<listing::Line>& lines) {
    // Words are claimed item by item in the order of the listing. A failing QVERIFY2 leaves only
    // this function, so a caller that goes on to further checks has to ask whether the test has
    // failed.
    std::vector<Word> words = wordsOf(pdf);
    QVERIFY2(!words.empty(), "pdftotext read nothing");
    for (const listing::Line& line : lines) {
        // Left edge of the last item found on this line. Starting at -1 lets the first item stand
        // anywhere, even at the paper's edge.
        double previous = -1;
        QString previousWhat = "(line start)";
        for (const listing::Item& item : line.items) {
            // These items are not looked for, and they leave `previous` as it was for the item
            // after them.
            if (item.kind == listing::Kind::HandBox) continue;
            const QString what = q(item.text);
            std::optional<Span> span;
            if (item.kind == listing::Kind::Text) {
                // Demanding a start right of the previous item makes a caption that occurs twice
                // on a line match its two places from left to right.
                span = take(words, tokens(what), [&](const Word& w) {
                    return std::abs(w.yMm() - line.mm) <= 2.0 && w.x0 > previous;
                });
                QVERIFY2(span, qPrintable(QString("line %1: \"%2\" not within 2 mm of its line, "
                                                  "right of %3")
                                              .arg(line.mm)
                                              .arg(what, previousWhat)));
            } else {
                const PlacedItem* label = page.label(item.text);
                if (!label && item.text == "QRLabel132") continue;  // rV2: prints nothing
                QVERIFY2(label, qPrintable("label not on the page: " + what));
                // Only the value's first line is searched token by token; its further lines are
                // claimed below by their place in the box.
                const QString value = q(label->text).split(QRegularExpression("[\r\n]+")).first();
                const QStringList toks = tokens(value);
                // A blank value prints no word, so there is nothing to find and the next item is
                // still compared with the one before.
                if (toks.isEmpty()) continue;
                const double left = paperPt(label->left),
                             right = paperPt(label->left + label->width);
                const double top = paperPt(label->top),
                             bottom = paperPt(label->top + label->height);
                // Only the height is a condition here, with 3 points of slack; the sideways
                // position is checked afterwards, so a misplaced value gets a message saying what
                // is wrong with it.
                span = take(
                    words, toks,
                    [&](const Word& w) { return w.y0 >= top - 3 && w.y0 <= bottom + 3; },
                    label->fit == Fit::Wrap);
                QVERIFY2(span, qPrintable(QString("line %1: value \"%2\" of %3 not in its box")
                                              .arg(line.mm)
                                              .arg(value, what)));
                // Centred values are judged by their midpoint, within 2 mm; the others by their
                // left edge, within 1 mm.
                if (label->align == Align::Centre) {
                    QVERIFY2(
                        std::abs((span->x0 + span->x1) / 2 - (left + right) / 2) < 2 * kPtPerMm,
                        qPrintable(what + " not centred on its box"));
                } else {
                    QVERIFY2(std::abs(span->x0 - left) < kPtPerMm,
                             qPrintable(what + " does not start at its box"));
                }
                // The right edge has 1 point of slack. If the text starts less than 1 point before
                // the box's right edge, the limit moves with it: right edge 100, start 99.5 gives
                // 100.5 + 1 = 101.5. Labels with Fit::Free may run past their box.
                QVERIFY2(span->x1 <= std::max(right, span->x0 + 1) + 1 || label->fit == Fit::Free,
                         qPrintable(what + " runs out of its box"));
                // Further lines of the value: the rest of its words inside the box.
                QString whole = q(label->text);
                // With the line breaks gone, a printed line still matches when it spans a break in
                // the stored text.
                whole.remove(QRegularExpression("[\r\n]"));
                // A word is claimed only if it lies in the box and also occurs in the value, so a
                // foreign text printed inside the box still shows up as stray.
                for (Word& w : words)
                    if (!w.used && w.x0 >= left - 3 && w.x1 <= right + 3 && w.y0 >= top - 3 &&
                        w.y0 <= bottom + 3 && whole.contains(w.text))
                        w.used = true;
            }
            QVERIFY2(
                span->x0 > previous,
                qPrintable(
                    QString("line %1: %2 not right of %3").arg(line.mm).arg(what, previousWhat)));
            // The start is kept, not the end: this checks order only, and texts running into each
            // other are caught by the overlap check below.
            previous = span->x0;
            previousWhat = what;
        }
    }
    // With all items claimed, anything left over was printed without being in the listing.
    for (const Word& w : words)
        QVERIFY2(
            w.used,
            qPrintable(QString("stray text \"%1\" at %2 mm").arg(w.text).arg(w.yMm(), 0, 'f', 1)));

    // No two texts on top of each other (boxes of neighbouring lines may touch).
    const std::vector<Word> all = wordsOf(pdf);
    for (std::size_t a = 0; a < all.size(); ++a)
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            const Word &u = all[a], &v = all[b];
            // Width and height of the common area; a negative number means the words are apart in
            // that direction.
            const double ox = std::min(u.x1, v.x1) - std::max(u.x0, v.x0);
            const double oy = std::min(u.y1, v.y1) - std::max(u.y0, v.y0);
            // Both conditions must hold. For two words 12 points high the limit is 3.6: sharing 3
            // points of height passes, sharing 4 fails, provided they also share more than 0.5
            // points of width.
            QVERIFY2(!(ox > 0.5 && oy > 0.3 * std::min(u.y1 - u.y0, v.y1 - v.y0)),
                     qPrintable(QString("\"%1\" overlaps \"%2\"").arg(u.text, v.text)));
        }
}

// Fails the test when the record refuses the value, so a mistyped section or key does not go
// unnoticed. The failure returns from this helper only; the record goes on being filled.
void set(ApplyRecord& r, std::string_view section, std::string_view key, std::string value) {
    QVERIFY(r.setValue(section, key, std::move(value)));
}

void setKind(ApplyRecord& r, int kind, int module) {
    // The result is used without a check, so `kind` must be one that has a choice. Modules count
    // from 1 and modeIndex from 0: module 4 is stored as 3.
    const auto choice = application::choiceOfKind(kind);
    r.selection.button = choice->button;
    if (choice->subKind) r.selection.subKind = *choice->subKind;
    r.selection.modeIndex = module - 1;
}

// A filled record for either scheme. longTexts swaps in longer names, addresses and e-mail to make
// the layout wrap or shrink; the remaining values are the same in both variants.
ApplyRecord record(Scheme scheme, int kind, int module, bool longTexts) {
    ApplyRecord r(scheme);
    set(r, "APPLY_DATA", "NAMECHINESE",
        longTexts ? "佐立國際電子工業股份有限公司附設精密量測儀器研究發展中心"
                  : "佐立電子股份有限公司");
    set(r, "APPLY_DATA", "ADDRESSCHINESE", "台北市中山區民權東路100號");
    set(r, "APPLY_DATA", "COMPANYID", "12345675");
    set(r, "APPLY_DATA", "NAMEOFMANAGER", "王大明");
    set(r, "APPLY_DATA", "NAMEOFCONTACT", "李小華");
    set(r, "APPLY_DATA", "TELOFCONTACT", "02-25001234");
    set(r, "APPLY_DATA", "FAXOFCONTACT", "02-25005678");
    set(r, "APPLY_DATA", "EMAIL", "office@zuli.example");
    set(r, "APPLY_DATA", "ContEMAIL",
        longTexts ? "contact.person.of.sales@zuli-electronics.example" : "lee@zuli.example");
    set(r, "PRODUCET_DATA", "CNAME", "電源供應器");
    set(r, "PRODUCET_DATA", "ENAME", "Power supply");
    set(r, "PRODUCET_DATA", "TYPE", "PS-100");
    set(r, "APPLY_KIND", "FACTURE_CODE", "1A234");
    set(r, "APPLY_KIND", "APPLY_NO",
        scheme == Scheme::QMR1121 ? "CI123456789012" : "V123456789012");
    set(r, "DESIGNED_DATA", "ADDRESSCHINESE", "新北市板橋區文化路一段1號");
    r.setValue("", "TO_ORG",
               longTexts ? "國立成功大學防火安全研究中心" : "財團法人台灣電子檢驗中心");
    const std::string address =
        longTexts ? "桃園市龜山區工業一路一段一百二十三巷四十五弄六號七樓之八(佐立科技園區第九棟)"
                  : "桃園市龜山區工業路1號";
    r.list(ListId::AdvSG1).appendRow({"12345675", "TW", "佐立一廠", address, "TW-SGS", "Q-001"});
    for (const char* code : {"8504.40.90.00.1-A", "8504.40.90.00.2-B", "8471.30.00.00.3-C"})
        r.list(ListId::AdvSG2).appendRow({code});
    r.list(ListId::AdvSG3).appendRow({"PS-100A"});
    r.list(ListId::AdvSG4).appendRow({"SL2-IN-E-0001", "R-2024-001"});
    setKind(r, kind, module);
    return r;
}

}  // namespace

// The tests share one temporary folder, and each writes under file names of its own, so their
// order does not matter.
class FormPdfTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this first and skips the other tests if it fails, so a missing tool is reported
    // once and not as a row of unreadable PDFs.
    void initTestCase() {
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "poppler-utils missing");
        QVERIFY(dir_.isValid());
    }

    // In the scheme column 0 is QMR1121 (r12) and 1 is QMR1122 (rV2); forms() translates it back.
    void forms_data() {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("module");
        QTest::addColumn<bool>("longTexts");
        QTest::newRow("r12 new application") << 0 << 1 << 1 << false;
        QTest::newRow("r12 authorisation, long texts") << 0 << 4 << 1 << true;
        QTest::newRow("r12 approval") << 0 << 7 << 1 << false;
        QTest::newRow("rV2 new application") << 1 << 1 << 4 << false;
        QTest::newRow("rV2 re-application, long texts") << 1 << 4 << 1 << true;
    }

    void forms() {
        QFETCH(int, scheme);
        QFETCH(int, kind);
        QFETCH(int, module);
        QFETCH(bool, longTexts);
        const Scheme s = scheme == 0 ? Scheme::QMR1121 : Scheme::QMR1122;
        const ApplyRecord r = record(s, kind, module, longTexts);
        PrintTemplates templates;
        // Built a second time inside writeApplicationFormPdf. The check compares the PDF with the
        // boxes of these pages, which relies on the same record giving the same pages both times.
        const std::vector<Page> pages = applicationFormJob(r, templates);
        QCOMPARE(pages.size(), std::size_t(1));

        // The row's name goes into the file name with blanks turned into underscores, as in
        // form-r12_new_application.pdf, so the rows do not overwrite each other.
        const QString pdf =
            dir_.filePath(QString("form-%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_'));
        QString error;
        QVERIFY2(writeApplicationFormPdf(r, pdf, &error), qPrintable(error));
        QCOMPARE(pageCount(pdf), 1);
        checkForm(pdf, pages[0],
                  s == Scheme::QMR1121 ? listing::commodityForm() : listing::voluntaryForm());
        // Stops here because a failure inside checkForm does not end this function.
        if (QTest::currentTestFailed()) return;
        if (s == Scheme::QMR1121) {
            // The company name starts at the top of its box: on the line of "Applicant" (47 mm),
            // above its caption (51 mm), however many lines it has.
            const QString first =
                q(pages[0].label("QRLabel108")->text).split(QRegularExpression("[\r\n]+")).first();
            const std::vector<Word> words = wordsOf(pdf);
            const auto at = std::find_if(words.begin(), words.end(), [&](const Word& w) {
                return w.text == tokens(first).first();
            });
            QVERIFY2(at != words.end(), qPrintable(first));
            QVERIFY2(std::abs(at->yMm() - 47) <= 2.0, qPrintable(QString::number(at->yMm())));
        }

        // The printer path (as the preview prints) places everything the same way.
        QPrinter printer(QPrinter::HighResolution);
        // Takes the settings a real print gets and only then redirects the output to a file, so
        // the page geometry is the one under test.
        configurePrinter(printer);
        const QString viaPrinter = dir_.filePath("printer.pdf");
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(viaPrinter);
        QVERIFY(paintPages(pages, printer));
        checkForm(viaPrinter, pages[0],
                  s == Scheme::QMR1121 ? listing::commodityForm() : listing::voluntaryForm());
    }

    void fontsAreEmbeddedAndChineseIsKai() {
        const QString pdf = dir_.filePath("fonts.pdf");
        QVERIFY(writeApplicationFormPdf(record(Scheme::QMR1121, 1, 1, false), pdf));
        // The first two rows are pdffonts' column titles and the dashes under them.
        const QStringList rows = run("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!rows.isEmpty());
        bool kai = false;
        for (const QString& row : rows) {
            const QStringList cols = row.split(' ', Qt::SkipEmptyParts);
            QVERIFY2(cols.size() >= 7, qPrintable(row));
            const QString name = cols[0];
            // Latin faces carry no Chinese, so Chinese can only come from the Kai face.
            QVERIFY2(name.contains("Kai") || name.startsWith("Liberation"), qPrintable(row));
            kai = kai || name.contains("Kai");
            // Counted from the end because the font type may itself contain a blank, as in "CID
            // TrueType". The last five columns are emb, sub, uni and the two numbers of the object
            // ID.
            QCOMPARE(cols[cols.size() - 5], QString("yes"));  // emb
        }
        // Without this a form printed in Latin faces alone would pass the loop above.
        QVERIFY(kai);
    }

    void printerSettings() {
        QPrinter printer;
        configurePrinter(printer);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(printer.copyCount(), 1);
        QCOMPARE(printer.printRange(), QPrinter::AllPages);
        // Qt reports 0 for both ends when no page range is set.
        QCOMPARE(printer.fromPage(), 0);
        QCOMPARE(printer.toPage(), 0);
        QCOMPARE(printer.duplex(), QPrinter::DuplexNone);
    }

    void failedWriteLeavesNoFile() {
        // The parent folders do not exist, so the file cannot be opened; the failure must come
        // back with a message and leave nothing behind.
        const QString missing = dir_.filePath("no/such/folder/form.pdf");
        QString error;
        QVERIFY(!writeApplicationFormPdf(record(Scheme::QMR1121, 1, 1, false), missing, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(missing));

        // No institution: no form, and an old file of that name stays as it was.
        const QString old = dir_.filePath("old.pdf");
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        ApplyRecord r = record(Scheme::QMR1121, 1, 1, false);
        // Clearing the institution leaves the job without pages, so the function gives up before
        // it opens the file.
        r.setValue("", "TO_ORG", "");
        QVERIFY(!writeApplicationFormPdf(r, old, &error));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Comparing the content, not just the file's existence, shows that it was neither
        // truncated nor replaced.
        QCOMPARE(f.readAll(), QByteArray("old"));
    }

  private:
    // Deletes the folder and the PDFs in it when the test object goes.
    QTemporaryDir dir_;
};

QTEST_MAIN(FormPdfTest)
#include "form_pdf_test.moc"
