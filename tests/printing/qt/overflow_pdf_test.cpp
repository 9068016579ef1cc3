// Every field at its longest, printed through both jobs of every kind of form on the real
// fonts and read back with poppler: every character of every value is printed, on its page or
// on the continuation page, no two texts overlap and nothing leaves the paper. Each value is
// written in characters of its own that no fixed text uses, so a lost character shows.
// With ZULI_PRINT_OUT set, the PDFs are kept in that folder.

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

#include "application/fields.h"
#include "application/form_state.h"
#include "components/big5.h"
#include "printing/job_assembly.h"
#include "printing/job_pages.h"
#include "printing/letter_templates.h"
#include "printing/qt/job_output.h"

using namespace zuli;
using namespace zuli::printing;
using application::ApplyRecord;
using application::ControlKind;
using application::ListId;
using application::Scheme;

namespace {

constexpr double kPtPerMm = 72.0 / 25.4;

struct Word {
    QString text;
    double x0, y0, x1, y1;
};

std::vector<std::vector<Word>> readPdf(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<std::vector<Word>> pages;
    for (const QString& chunk : xml.split("<page ").mid(1)) {
        auto& words = pages.emplace_back();
        for (auto it = word.globalMatch(chunk); it.hasNext();) {
            const auto m = it.next();
            words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).toDouble(), m.captured(4).toDouble()});
        }
    }
    return pages;
}

// Chinese characters of code page 950 that no fixed text of any template prints, in order.
class CharacterPool {
  public:
    CharacterPool() {
        // Every character that the printing code or the code lists spell out: captions, fixed
        // texts, numerals, institution names.
        QSet<char32_t> used;
        const QDir src(QStringLiteral(ZULI_TEST_DATA "/../../src"));
        for (const QString& folder : {QStringLiteral("printing"), QStringLiteral("application")})
            for (const QFileInfo& f : QDir(src.filePath(folder)).entryInfoList({"*.cpp", "*.h"})) {
                QFile file(f.filePath());
                if (!file.open(QIODevice::ReadOnly)) continue;
                for (char32_t c : QString::fromUtf8(file.readAll()).toUcs4()) used.insert(c);
            }
        if (used.size() < 500) qFatal("the program's sources were not found");
        for (char32_t c = 0x5000; c < 0x9FA5; ++c) {
            if (used.contains(c)) continue;
            const std::string utf8 = QString::fromUcs4(&c, 1).toStdString();
            if (big5::firstUnencodable(utf8) == std::string::npos) pool_.push_back(c);
        }
    }
    // `bytes` Big5 bytes of characters not handed out before.
    std::string take(std::size_t bytes) {
        QString s;
        for (std::size_t i = 0; i < bytes / 2; ++i) s += QString::fromUcs4(&pool_.at(next_++), 1);
        return s.toStdString();
    }

  private:
    std::vector<char32_t> pool_;
    std::size_t next_ = 0;
};

struct Situation {
    const char* name;
    Scheme scheme;
    int kind;  // application kind, 1 to 7
    int rows;  // rows of every list: 1 prints them on the form, 2 on the attached lists
};

const Situation kSituations[] = {
    {"commodity new application, one row each", Scheme::QMR1121, 1, 1},
    {"commodity new application, attached lists", Scheme::QMR1121, 1, 2},
    {"commodity authorisation", Scheme::QMR1121, 4, 1},
    {"commodity conversion", Scheme::QMR1121, 5, 1},
    {"commodity approval", Scheme::QMR1121, 7, 1},
    {"voluntary new application, one row each", Scheme::QMR1122, 1, 1},
    {"voluntary new application, attached lists", Scheme::QMR1122, 1, 2},
};

// Every plain text field and every text column of every list at its limit.
ApplyRecord longestRecord(const Situation& s, CharacterPool& pool,
                          std::vector<std::string>& values) {
    ApplyRecord r(s.scheme);
    const auto choice = application::choiceOfKind(s.kind);
    r.selection.button = choice->button;
    if (choice->subKind) r.selection.subKind = *choice->subKind;
    r.selection.modeIndex = 0;
    if (s.scheme == Scheme::QMR1121) r.setValue("", "TO_ORG", "財團法人台灣電子檢驗中心");
    std::map<ListId, std::vector<std::string>> rows;
    for (std::size_t l = 0; l < application::kListCount; ++l) {
        const auto id = ListId(l);
        rows[id] = std::vector<std::string>(r.list(id).columnCount(), "X1");
    }
    for (const application::FieldInfo& f : application::fields()) {
        if (f.kind != ControlKind::Edit || !f.mask.empty() || f.codeList || f.limit < 2) continue;
        if (f.section.empty() && !f.list) continue;
        std::string v = pool.take(application::fieldLimit(f.control, s.scheme));
        values.push_back(v);
        if (f.list)
            rows[*f.list].at(f.column - 1) = std::move(v);
        else
            r.setValue(f.section, f.key, std::move(v));
    }
    for (auto& [id, row] : rows)
        for (int i = 0; i < s.rows; ++i) r.list(id).appendRow(row);
    return r;
}

}  // namespace

class OverflowPdfTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(tmp_.isValid());
        const QString keep = qEnvironmentVariable("ZULI_PRINT_OUT");
        dir_ = keep.isEmpty() ? tmp_.path() : keep;
        QDir().mkpath(dir_);
    }

    void longestValuesPrintWholeAndApart_data() {
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < std::size(kSituations); ++i)
            QTest::newRow(kSituations[i].name) << int(i);
    }

    void longestValuesPrintWholeAndApart() {
        QFETCH(int, index);
        const Situation& s = kSituations[index];
        CharacterPool pool;
        std::vector<std::string> values;
        const ApplyRecord r = longestRecord(s, pool, values);
        const PagesInUse pages{true, s.kind == 4, s.kind == 5};
        ReportTemplates t;
        setLetterRecipients(r, t);
        QString printed;
        QStringList problems;
        bool continued = false;
        for (int job = 0; job < 2; ++job) {
            const PrintJob j = job == 0 ? QRCompositeReport2AddReports(r, pages, t, clock_)
                                        : QRCompositeReport1AddReports(r, pages, t, clock_);
            if (j.empty()) continue;
            const QString path =
                QDir(dir_).filePath(QString("longest-%1-%2.pdf").arg(index).arg(job));
            std::vector<Overflow> overflow;
            QVERIFY(writeJobPdf(j, path, nullptr, &overflow));
            continued = continued || !overflow.empty();
            const auto read = readPdf(path);
            QVERIFY(!read.empty());
            for (std::size_t p = 0; p < read.size(); ++p) {
                const auto& words = read[p];
                for (const Word& w : words) {
                    printed += w.text;
                    if (!(w.x0 >= 10 * kPtPerMm - 1 && w.x1 <= 200 * kPtPerMm + 1 &&
                          w.y1 <= 297 * kPtPerMm))
                        problems << QString("off the paper on page %1: %2").arg(p + 1).arg(w.text);
                }
                for (std::size_t a = 0; a < words.size(); ++a)
                    for (std::size_t b = a + 1; b < words.size(); ++b) {
                        const Word &u = words[a], &v = words[b];
                        const double ox = std::min(u.x1, v.x1) - std::max(u.x0, v.x0);
                        const double oy = std::min(u.y1, v.y1) - std::max(u.y0, v.y0);
                        if (ox > 0.5 && oy > 0.3 * std::min(u.y1 - u.y0, v.y1 - v.y0))
                            problems << QString("job %1 page %2: \"%3\" over \"%4\"")
                                            .arg(job)
                                            .arg(p + 1)
                                            .arg(u.text, v.text);
                    }
            }
        }
        // Each value's characters are its own: every one of them must have printed somewhere.
        // Values that no template of these jobs prints have none of theirs on the pages at all.
        int printedValues = 0;
        for (const std::string& v : values) {
            const QString value = QString::fromStdString(v);
            int found = 0;
            for (QChar c : value) found += printed.contains(c) ? 1 : 0;
            if (found == 0) continue;
            ++printedValues;
            if (found != value.size())
                problems << QString("%1 of %2 characters of %3 printed")
                                .arg(found)
                                .arg(value.size())
                                .arg(value);
        }
        QVERIFY(printedValues > 5);
        QVERIFY2(continued, "no value at its limit needed the continuation page");
        if (!problems.isEmpty()) qInfo().noquote() << problems.join("\n");
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
    }

  private:
    QTemporaryDir tmp_;
    QString dir_;
    calendar::FixedClock clock_{calendar::Date{2024, 12, 31}};
};

QTEST_MAIN(OverflowPdfTest)
#include "overflow_pdf_test.moc"
