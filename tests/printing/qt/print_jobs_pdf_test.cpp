// Both print jobs to PDF, read back with poppler: the page order of a job with attached lists,
// a long list's header on every page, the letters' dates and addressees, and every template of
// the letters printed with all of its fixed texts, on the paper and none over another.
// With ZULI_PRINT_OUT set, the PDFs are kept in that folder.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <memory>

#include "printing/job_assembly.h"
#include "printing/letter_templates.h"
#include "printing/letters.h"
#include "printing/list_fill.h"
#include "printing/page_builder.h"
#include "printing/qt/job_output.h"
#include "printing/qt/preview/job_preview.h"
#include "printing/template_def.h"

using namespace zuli;
using namespace zuli::printing;
using application::ApplyRecord;
using application::ListId;
using application::Scheme;

namespace {

// Checks the whole way from an application record to paper. A test builds a record with sample(),
// adds rows or values, lets the Prepare functions or a job assembler fill the reports, and hands
// the result to print(), which writes a PDF and reads it back as words with their boxes. The
// assertions then look for texts by position, in millimetres from the top of the paper, or compare
// the text of a page line by line. The tests share the output folder, which initTestCase() sets
// before the others run, and a clock that stands still.
constexpr double kPtPerMm = 72.0 / 25.4;

// The y axis grows downwards, so y0 is the upper edge and y1 the lower. yMm() gives the upper
// edge: a y0 of 65.2 points is about 23 mm.
struct Word {
    QString text;
    double x0, y0, x1, y1;  // points from the paper's top left
    double yMm() const { return y0 / kPtPerMm; }
};
using PageWords = std::vector<Word>;

// A program that does not start, takes longer than 60 seconds or exits with an error gives an
// empty string. readPdf() turns that into no pages, so the page count of the calling test fails.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString unescape(QString s) {
    s.replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&quot;", "\"")
        .replace("&#39;", "'")
        .replace("&apos;", "'");
    // The ampersand has to come last: "&amp;lt;" stands for the text "&lt;", and replacing "&amp;"
    // first would turn it into "<".
    return s.replace("&amp;", "&");
}

// Every page's words, in page order.
std::vector<PageWords> readPdf(const QString& pdf) {
    // The "-" sends the result to standard output, which run() returns.
    const QString xml = run("pdftotext", {"-bbox", pdf, "-"});
    // Captures 1 to 4 are the box, capture 5 the text. The text may stop at the first "<" because
    // a literal one arrives escaped.
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<PageWords> pages;
    // mid(1) drops what stands before the first page element. With empty output that is the sole
    // chunk, so the result has no pages.
    for (const QString& chunk : xml.split("<page ").mid(1)) {
        // Added before its words are read, so a page without words still counts as a page.
        PageWords& words = pages.emplace_back();
        for (auto it = word.globalMatch(chunk); it.hasNext();) {
            const auto m = it.next();
            words.push_back({unescape(m.captured(5)), m.captured(1).toDouble(),
                             m.captured(2).toDouble(), m.captured(3).toDouble(),
                             m.captured(4).toDouble()});
        }
    }
    return pages;
}

// The length is passed along because a string_view need not end in a zero byte.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Splits expected texts at blanks, the ideographic space U+3000 included, so that they can be
// compared with the separate words read from the PDF. A run of blanks gives no empty tokens.
QStringList tokens(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("[\\s\u3000]+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

// The page's text top to bottom, left to right, one line per baseline.
QString pageText(const PageWords& words) {
    PageWords sorted = words;
    // Upper edges up to 1.5 points apart count as one line, where x0 decides; otherwise the higher
    // word comes first.
    std::sort(sorted.begin(), sorted.end(), [](const Word& a, const Word& b) {
        return std::abs(a.y0 - b.y0) > 1.5 ? a.y0 < b.y0 : a.x0 < b.x0;
    });
    QString out;
    double y = -100;
    for (const Word& w : sorted) {
        // Each word is compared with the one before it. Upper edges at 100.0 and 101.0 are joined
        // by a blank, while a next one at 103.0 starts a new line. Nothing is put before the first
        // word.
        if (std::abs(w.y0 - y) > 1.5 && !out.isEmpty())
            out += '\n';
        else if (!out.isEmpty())
            out += ' ';
        out += w.text;
        y = w.y0;
    }
    return out;
}

// The first word equal to `text` (after `from` mm from the top), or none.
const Word* find(const PageWords& words, const QString& text, double fromMm = 0) {
    // "First" means the order in which pdftotext gave the words, not their position. The pointer
    // refers into `words` and is good only as long as that vector stays unchanged.
    for (const Word& w : words)
        if (w.text == text && w.yMm() >= fromMm) return &w;
    return nullptr;
}

// Runs of tokens on one line: every token of `text` found, left to right, near `mm`.
bool onLine(const PageWords& words, const QString& text, double mm, double slackMm = 2.0) {
    // Start of the last word taken. Each further token must start to the right of it, so one word
    // cannot serve two tokens. A text without tokens is found at once.
    double x = -1;
    for (const QString& tok : tokens(text)) {
        // Takes the leftmost candidate right of the previous match. A prefix in either direction
        // is enough, because the PDF's words may be cut at other places than the tokens. Callers
        // that need the exact text compare words themselves, as siteListFillsItsBoxes() does.
        const Word* best = nullptr;
        for (const Word& w : words)
            if ((w.text == tok || tok.startsWith(w.text) || w.text.startsWith(tok)) &&
                std::abs(w.yMm() - mm) <= slackMm && w.x0 > x && (!best || w.x0 < best->x0))
                best = &w;
        // One token without a match fails the whole text. "附表： 試驗報告清單" at 13 with a slack of 3
        // therefore needs both parts between 10 and 16 mm, in this order.
        if (!best) return false;
        x = best->x0;
    }
    return true;
}

void set(ApplyRecord& r, std::string_view section, std::string_view key, std::string value) {
    // QVERIFY2 returns from this helper only: a refused value marks the test as failed, but the
    // test goes on with the record as it is. The key serves as the message, so it has to be
    // zero-terminated, as the literals passed here are.
    QVERIFY2(r.setValue(section, key, std::move(value)), key.data());
}

void setKind(ApplyRecord& r, int kind, int module) {
    const auto choice = application::choiceOfKind(kind);
    // The choice is used without a test, so `kind` must be one that choiceOfKind() knows.
    r.selection.button = choice->button;
    // A kind without a sub-kind leaves the record's own setting as it was.
    if (choice->subKind) r.selection.subKind = *choice->subKind;
    // Modules count from 1, the index from 0: module 2 is stored as 1.
    r.selection.modeIndex = module - 1;
}

// Gives a filled-in record with one row in each list it touches. Tests append to these rows, so a
// list to which a test adds two has three. Changing the values or the row count here shifts page
// counts, numbering and expected texts further down.
ApplyRecord sample(Scheme scheme, int kind, int module, std::string_view institution) {
    ApplyRecord r(scheme);
    set(r, "APPLY_DATA", "NAMECHINESE", "佐立電子股份有限公司");
    set(r, "APPLY_DATA", "ADDRESSCHINESE", "台北市中山區民權東路100號");
    set(r, "APPLY_DATA", "COMPANYID", "12345675");
    set(r, "APPLY_DATA", "NAMEOFMANAGER", "王大明");
    set(r, "APPLY_DATA", "NAMEOFCONTACT", "李小華");
    set(r, "APPLY_DATA", "TELOFCONTACT", "02-25001234");
    set(r, "APPLY_DATA", "FAXOFCONTACT", "02-25005678");
    set(r, "APPLY_DATA", "EMAIL", "office@zuli.example");
    set(r, "APPLY_DATA", "ContEMAIL", "lee@zuli.example");
    set(r, "PRODUCET_DATA", "CNAME", "電源供應器");
    set(r, "PRODUCET_DATA", "ENAME", "Power supply");
    set(r, "PRODUCET_DATA", "TYPE", "PS-100");
    set(r, "APPLY_KIND", "FACTURE_CODE", "1A234");
    set(r, "APPLY_KIND", "APPLY_NO",
        scheme == Scheme::QMR1121 ? "CI123456789012" : "V123456789012");
    // The institution goes into a QMR1121 record only; with QMR1122 the argument has no effect.
    if (scheme == Scheme::QMR1121) r.setValue("", "TO_ORG", std::string(institution));
    r.list(ListId::AdvSG1)
        .appendRow({"12345675", "TW", "佐立一廠", "桃園市龜山區工業路1號", "TW-SGS", "Q-001"});
    // This list stays empty with QMR1122, unlike the three others.
    if (scheme == Scheme::QMR1121) r.list(ListId::AdvSG2).appendRow({"8504.40.90.00.1-A"});
    r.list(ListId::AdvSG3).appendRow({"PS-100A"});
    r.list(ListId::AdvSG4).appendRow({"SL2-IN-E-0001", "R-2024-001"});
    setKind(r, kind, module);
    return r;
}

const char* kInstitution1 = "財團法人台灣電子檢驗中心";
const char* kInstitution3 = "國立成功大學防火安全研究中心";
// The pieces join into one name, which onLine() then looks for on a single line: a name wrapped
// onto a second line further down than the slack would not be found.
const char* kEnglish3 =
    "Department of Certification Fire Protection and Safety Research Center National Cheng "
    "Kung University";

}  // namespace

// Qt Test runs each private slot as a test, initTestCase() before the others, and a slot ending in
// _data supplies the rows for its namesake. Helpers therefore belong in the plain private section
// below.
class PrintJobsPdfTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // Without the tool every page list would come back empty, so its absence is reported once,
        // up front, rather than as wrong page counts.
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(), "poppler-utils missing");
        QVERIFY(tmp_.isValid());
        const QString keep = qEnvironmentVariable("ZULI_PRINT_OUT");
        // The temporary folder goes away with the test object; a folder from the environment
        // stays, and files of the same name in it are written anew.
        dir_ = keep.isEmpty() ? tmp_.path() : keep;
        QDir().mkpath(dir_);
    }

    // A new application with three series models and two test reports: the form, then the
    // test reports, then the series models.
    void formJobPagesInOrder() {
        ApplyRecord r = sample(Scheme::QMR1121, 1, 1, kInstitution1);
        // With the row from sample() this makes three models and, with the line for AdvSG4 below,
        // two reports.
        r.list(ListId::AdvSG3).appendRow({"PS-100B"});
        r.list(ListId::AdvSG3).appendRow({"PS-100C"});
        r.list(ListId::AdvSG4).appendRow({"SL2-IN-E-0002", "R-2024-002"});
        ReportTemplates t;
        const PrintJob job = QRCompositeReport2AddReports(r, {}, t, clock_);
        const std::vector<PageWords> pages = print(job, "form-job.pdf");
        // One form and two lists. The single site and the single commodity code from sample() get
        // no list page of their own here.
        QCOMPARE(pages.size(), std::size_t(3));
        QVERIFY(onLine(pages[0], "商品驗證登錄申請書", 23));
        QVERIFY(onLine(pages[0], kInstitution1, 12));
        QVERIFY(onLine(pages[1], "附表： 試驗報告清單", 13, 3));
        const QString reports = pageText(pages[1]);
        // Compared as one run of lines, so the numbering, the order and the closing line right
        // after the last row are checked together; a foreign line between them would fail.
        QVERIFY2(reports.contains("1.認可試驗室編號：SL2-IN-E-0001\n試驗報告編號：R-2024-001\n"
                                  "2.認可試驗室編號：SL2-IN-E-0002\n試驗報告編號：R-2024-002\n"
                                  "----- 以下空白 -----"),
                 qPrintable(reports));
        QVERIFY(onLine(pages[2], "附表： 系列型號清單", 13, 3));
        const QString models = pageText(pages[2]);
        QVERIFY2(models.contains("1.PS-100A\n2.PS-100B\n3.PS-100C\n----- 以下空白 -----"),
                 qPrintable(models));
    }

    // Every page of a long list repeats "附表：" and the title above its rows; no row is lost
    // or printed twice across the page breaks.
    void longListRepeatsItsHeader() {
        ApplyRecord r = sample(Scheme::QMR1121, 1, 2, kInstitution1);
        // Adds 139 rows to the one from sample(), 140 in all. The number is padded to two digits
        // and grows to three from 100 on, so each code differs from the others.
        for (int i = 1; i < 140; ++i)
            r.list(ListId::AdvSG2)
                .appendRow({QString("8504.40.90.%1.1-A").arg(i, 2, 10, QChar('0')).toStdString()});
        ReportTemplates t;
        PrepareAP02_3(r, t.r02_3);
        const std::vector<PageWords> pages = print(t.r02_3, "codes.pdf");
        // Ensures that the list really breaks across pages; on a single page the checks below
        // would prove nothing about a repeated header.
        QVERIFY(pages.size() >= 3);
        // The row number expected next. It is kept across pages, so a lost row, a repeated one or
        // a wrong order shows as a mismatch.
        int next = 1;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            QVERIFY2(onLine(pages[p], "附表： 商品號列清單", 13, 3),
                     qPrintable(QString::number(p)));
            const Word* title = find(pages[p], "商品號列清單");
            for (const Word& w : pages[p]) {
                // Matches words such as "12.8504", a row number directly followed by the start of
                // a code; headers, captions and the closing line are passed over.
                static const QRegularExpression row(R"(^(\d+)\.8504)");
                const auto m = row.match(w.text);
                if (!m.hasMatch()) continue;
                QCOMPARE(m.captured(1).toInt(), next);
                ++next;
                // The row must start below the lower edge of the title, not just below its upper
                // one.
                QVERIFY(w.y0 > title->y1);
                // The fixed caption stands at the left of every code line.
                bool caption = false;
                // Looks for a caption whose lower edge is within 4 points of the row's and which
                // ends before the code begins. Lower edges are compared, not the upper ones that
                // onLine() uses.
                for (const Word& c : pages[p])
                    caption = caption || (c.text.startsWith("系列型號:") &&
                                          std::abs(c.y1 - w.y1) < 4 && c.x1 <= w.x0);
                QVERIFY2(caption, qPrintable(w.text));
            }
        }
        // One more than the 140 rows, so rows missing at the end are noticed too.
        QCOMPARE(next, 141);
        QVERIFY(pageText(pages.back()).contains("----- 以下空白 -----"));
    }

    // Two production sites, one with a name of 70 bytes: each site's name, address, issuer and
    // number land in their own boxes of its band, right of the captions; no closing line.
    void siteListFillsItsBoxes() {
        ApplyRecord r = sample(Scheme::QMR1121, 1, 2, kInstitution1);
        std::string name;
        // 35 characters of two Big5 bytes each make the 70 bytes; in the UTF-8 held here they are
        // 105.
        for (int i = 0; i < 35; ++i) name += "佐";
        r.list(ListId::AdvSG1)
            .appendRow({"87654321", "TW", name, "新竹市東區光復路二段101號", "TW-BSMI", "Q-002"});
        ReportTemplates t;
        PrepareAP02_2(r, t.r02_2);
        const std::vector<PageWords> pages = print(t.r02_2, "sites.pdf");
        QCOMPARE(pages.size(), std::size_t(1));
        const PageWords& words = pages[0];
        QVERIFY(onLine(words, "附表： 生產廠場清單", 13, 3));
        QVERIFY(!pageText(words).contains("以下空白"));
        // Upper edges of the two bands in grid points: the first at 69, the second one band height
        // of 240 further down, at 309.
        const double bandTop[] = {67 + 2, 67 + 2 + 240};
        struct Expect {
            QString text;
            int site;
            double top, bottom, left, right;  // grid points within the band
        };
        // The name is expected to wrap after 34 characters, leaving one "佐" for the next line.
        // Both parts are looked up as separate words below, inside the same box.
        const QString secondName = QString::fromStdString(name).left(34);
        for (const Expect& e :
             {Expect{"佐立一廠", 0, 0, 63, 134, 716},
              Expect{"桃園市龜山區工業路1號", 0, 63, 152, 134, 716},
              Expect{"TW-SGS", 0, 152, 240, 134, 431}, Expect{"Q-001", 0, 152, 240, 539, 716},
              Expect{secondName, 1, 0, 63, 134, 716}, Expect{"佐", 1, 0, 63, 134, 716},
              Expect{"新竹市東區光復路二段101號", 1, 63, 152, 134, 716},
              Expect{"TW-BSMI", 1, 152, 240, 134, 431}, Expect{"Q-002", 1, 152, 240, 539, 716}}) {
            // Box edges are relative to the band, so the band's top is added before the conversion
            // to millimetres. For the second site's address that is 309 + 63 = 372 to 309 + 152 =
            // 461 grid points.
            const double top = paperMm(bandTop[e.site] + e.top),
                         bottom = paperMm(bandTop[e.site] + e.bottom);
            bool found = false;
            // The text must match exactly here. Vertically the word's upper edge has to lie within
            // the box, horizontally the whole word.
            for (const Word& w : words)
                found = found ||
                        (w.text == e.text && w.yMm() >= top && w.yMm() <= bottom &&
                         w.x0 / kPtPerMm >= paperMm(e.left) && w.x1 / kPtPerMm <= paperMm(e.right));
            QVERIFY2(found, qPrintable(e.text));
        }
    }

    // The attachments of mode 1 for institution 3: checklist, internal-control declaration
    // dated today in Chinese numerals, declaration of conformity with its date left blank;
    // both declarations addressed to institution 3 in Chinese and English.
    void attachmentsJobDatedAndAddressed() {
        const ApplyRecord r = sample(Scheme::QMR1121, 1, 1, kInstitution3);
        ReportTemplates t;
        // Puts the addressees into the templates before the job is assembled from them.
        setLetterRecipients(r, t);
        const PrintJob job = QRCompositeReport1AddReports(r, {}, t, clock_);
        const std::vector<PageWords> pages = print(job, "attachments-job.pdf");
        QCOMPARE(pages.size(), std::size_t(3));
        QVERIFY(onLine(pages[0], "申請商品驗證登錄應檢附文件", 11));
        QVERIFY(onLine(pages[1], "自行管制聲明書", 12));
        QVERIFY(onLine(pages[2], "符合型式聲明書", 12));
        // The clock stands at 31 December 2024, which is year 113 of the Republic (2024 - 1911),
        // month 12, day 31.
        QVERIFY(onLine(pages[1], "中 華 民 國 一百一十三 年 十二 月 三十一 日", 261));
        QVERIFY(onLine(pages[2], "中 華 民 國 年 月 日", 259));
        // The line above would also accept a date that is filled in, since onLine() lets other
        // words stand between the tokens. The missing day is what shows that the date was left
        // blank.
        QVERIFY(!pageText(pages[2]).contains("三十一"));
        QVERIFY(onLine(pages[1], kInstitution3, 203));
        QVERIFY(onLine(pages[1], kEnglish3, 212));
        QVERIFY(onLine(pages[2], kInstitution3, 201));
        QVERIFY(onLine(pages[2], kEnglish3, 210));
    }

    // The authorisation letter: the validity date in Chinese numerals on the scope line, the
    // English name of institution 7 under the recipient.
    void authorisationLetter() {
        ApplyRecord r = sample(Scheme::QMR1121, 4, 1, "財團法人工業技術研究院");
        set(r, "DESIGNED_DATA", "CERTDATE", "1131231");
        set(r, "DESIGNED_DATA", "PRODNAME", "電源供應器");
        set(r, "DESIGNED_DATA", "NAMECHINESE", "佐立貿易有限公司");
        ReportTemplates t;
        setLetterRecipients(r, t);
        // With these options the job for kind 4 is the letter alone, as the page count below
        // demands.
        const PrintJob job = QRCompositeReport1AddReports(r, {true, true, false}, t, clock_);
        const std::vector<PageWords> pages = print(job, "authorisation.pdf");
        QCOMPARE(pages.size(), std::size_t(1));
        QVERIFY(
            onLine(pages[0], "授權範圍：1.授權有效期限至 一百一十三 年 十二 月 三十一 日止", 72));
        // The certificate number is the APPLY_NO that sample() gives a QMR1121 record.
        QVERIFY(onLine(pages[0], "(證書號碼： CI123456789012 )，依下列授權範圍，授權予被授權", 39));
        QVERIFY(onLine(pages[0], "Industrial Technology Research Institute", 164));
    }

    // The preview exports its job as PDF where the user chooses.
    void previewExportsPdf() {
        const ApplyRecord r = sample(Scheme::QMR1121, 1, 1, kInstitution1);
        ReportTemplates t;
        setLetterRecipients(r, t);
        const PrintJob job = QRCompositeReport1AddReports(r, {}, t, clock_);
        const QString path = QDir(dir_).filePath("exported.pdf");
        // Whatever goes wrong, the dialog is closed within seconds, so a failure fails here
        // instead of leaving the modal preview waiting for the test's time limit.
        QString problem = QStringLiteral("the preview did not open");
        QTimer poll;
        QElapsedTimer waited;
        waited.start();
        // The preview is modal and previewJob() returns after it closes, so the test has to act
        // from a timer that fires while the preview's event loop runs. The lambda holds references
        // to locals, hence the timer is stopped again before the test ends.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) {
                // After 10 seconds without a modal window the top-level windows are closed, so
                // that a preview open in some other way still lets previewJob() return.
                if (waited.elapsed() > 10000)
                    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
                return;
            }
            // Stopped before the export is triggered, so that events handled during the export
            // cannot start this lambda a second time.
            poll.stop();
            auto* exportPdf = dialog->findChild<QAction*>("exportPdf");
            if (!exportPdf || !exportPdf->isEnabled())
                problem = QStringLiteral("no enabled export action");
            else {
                problem.clear();
                exportPdf->trigger();
            }
            // Reached with or without an export, since previewJob() waits for it.
            dialog->close();
        });
        poll.start(20);
        // The last argument answers with a fixed path in place of a file dialog, which nobody
        // could operate here.
        previewJob(job, nullptr, [&](QWidget*) { return path; });
        poll.stop();
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Reading the file back shows that the export wrote a complete job: an unreadable file
        // counts as 0 pages, not 3.
        QCOMPARE(readPdf(path).size(), std::size_t(3));
    }

    // Every letter and checklist prints all of its fixed texts, on the paper and apart.
    void everyTemplatePrintsCleanly_data() {
        // One row per template, named after it, so a failure says which template it concerns and
        // the others still run.
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < letterTemplates().size(); ++i)
            QTest::newRow(letterTemplates()[i]->name.data()) << int(i);
    }

    void everyTemplatePrintsCleanly() {
        QFETCH(int, index);
        const TemplateDef& def = *letterTemplates()[std::size_t(index)];
        ApplyRecord r =
            sample(def.name == "Tqmr1121_rV4" || def.name == "Tqmr1121_rV1" ? Scheme::QMR1122
                                                                            : Scheme::QMR1121,
                   5, 1, kInstitution3);
        set(r, "DESIGNED_DATA", "CERTDATE", "1131231");
        set(r, "TRANS_DATA_M", "NAMECHINESE", "佐立舊電子股份有限公司");
        set(r, "APPROVE_CASE", "APPRVRSP", "原證書之型式名稱誤植，\r\n申請更正。");
        r.list(ListId::AdvSG7).appendRow({"CI987654321098"});
        ReportTemplates t;
        setLetterRecipients(r, t);
        Report* report = nullptr;
        // The report is found by the address of its definition, not by name.
        for (Report* candidate :
             {&t.r01, &t.r03, &t.r04, &t.r05, &t.r06, &t.rV1, &t.rV4, &t.approval})
            if (&candidate->definition() == &def) report = candidate;
        // A template added to letterTemplates() without a report in the list above stops here.
        QVERIFY(report);
        // Each template has its own way of being filled, so at most one of these calls applies.
        // r01 and rV1 have none and print with what setLetterRecipients() gave them.
        if (&def == &Tqmr1121_r03) PrepareAP03(r, *report, clock_);
        if (&def == &Tqmr1121_r04) PrepareAP04(r, *report);
        if (&def == &Tqmr1121_r05) PrepareAP05(r, *report, clock_);
        if (&def == &Tqmr1121_r06) PrepareAP06(r, 1, *report, clock_);
        if (&def == &Tqmr1121_rV4) PrepareAPV4(r, *report, clock_);
        if (&def == &approvalTemplate) PrepareApproval(r, *report);
        // Applies only to templates that have this label; the others are left alone.
        if (def.find("QRLabel29")) setAddresseeLine(*report);
        const std::vector<PageWords> pages =
            print(*report, QString("template-%1.pdf").arg(q(def.name)));
        // Also guards the access to the first page below: if writing or reading failed, there are
        // no pages and the test ends here.
        QCOMPARE(pages.size(), std::size_t(1));
        const PageWords& words = pages[0];

        // The single-page templates are one title band: each fixed text stands where the
        // template puts it. The approval page's bands move with the reason.
        for (const BandDef& band : def.bands)
            for (const ItemDef& item : band.items) {
                // Only fixed texts are looked up. Labels carry values from the record, rules and
                // frames have no text, and disabled items are not expected on paper.
                if (item.kind != ItemKind::Text || item.isLabel() || !item.enabled) continue;
                const QString caption = q(item.caption);
                const bool fixed = band.kind == BandKind::Title;
                // 150 mm with a slack of 150 covers 0 to 300 mm, more than the 297 mm of the page,
                // so outside the title band a text may stand at any height.
                QVERIFY2(onLine(words, caption, fixed ? paperMm(item.top) : 150, fixed ? 2 : 150),
                         qPrintable("missing or misplaced: " + caption));
            }
        for (const Word& w : words) {
            // The content runs from 10 to 200 mm across, with one point of tolerance on either
            // side, and down to the paper's lower edge at 297 mm.
            QVERIFY2(
                w.x0 >= 10 * kPtPerMm - 1 && w.x1 <= 200 * kPtPerMm + 1 && w.y1 <= 297 * kPtPerMm,
                qPrintable("off the content area: " + w.text));
        }
        // Collected first and reported together, so one run names each pair of the page that
        // collides.
        QStringList overlaps;
        for (std::size_t a = 0; a < words.size(); ++a)
            for (std::size_t b = a + 1; b < words.size(); ++b) {
                const Word &u = words[a], &v = words[b];
                const double ox = std::min(u.x1, v.x1) - std::max(u.x0, v.x0);
                const double oy = std::min(u.y1, v.y1) - std::max(u.y0, v.y0);
                // Both values are negative when the words are apart. Boxes of neighbouring lines
                // may touch, so a pair counts only if it shares over 0.5 points across and over 30
                // % of the lower box's height: with heights of 12 and 10, more than 3 points.
                if (ox > 0.5 && oy > 0.3 * std::min(u.y1 - u.y0, v.y1 - v.y0))
                    overlaps << QString("\"%1\" / \"%2\" at %3 mm")
                                    .arg(u.text, v.text)
                                    .arg(u.yMm(), 0, 'f', 1);
            }
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join("; ")));
    }

  private:
    std::vector<PageWords> print(const PrintJob& job, const QString& name) {
        const QString path = QDir(dir_).filePath(name);
        QString error;
        // A failed write is logged and returned as no pages, which the callers' page counts turn
        // into a failure.
        if (!writeJobPdf(job, path, &error)) {
            qWarning() << error;
            return {};
        }
        return readPdf(path);
    }
    // Wraps a single report in a job of one part, so it takes the same way to the PDF as a real
    // job.
    std::vector<PageWords> print(const Report& report, const QString& name) {
        PrintJob job;
        job.parts.push_back({report});
        return print(job, name);
    }

    QTemporaryDir tmp_;
    QString dir_;
    // Keeps the dates on the letters the same on whatever day the tests run; the expected Chinese
    // numerals depend on it.
    calendar::FixedClock clock_{calendar::Date{2024, 12, 31}};
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the output of moc
// has to be included right here.
QTEST_MAIN(PrintJobsPdfTest)
#include "print_jobs_pdf_test.moc"
