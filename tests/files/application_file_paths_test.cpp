// Opening a file reads its text straight, without the profile's line model; reading a profile
// (a converted JSON, say) goes through the profile. Both must read every text alike: the same
// outcome, the same boxes on the way and the same application afterwards, for the fixtures,
// hand-made texts that lean on the profile's rules, and many damaged copies of both.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "files/application_file_reader.h"
#include "files/file_encoding.h"
#include "files/file_messages.h"
#include "files/ini_profile.h"

namespace zuli::files::testing {
namespace {

struct Reading {
    ReadResult result;
    std::string message;
    std::vector<application::testing::UiEvent> shown;
    std::string picture;
};

enum class Way { Profile, Text, FileBytes };

// The text read one way into a state that held a kind-6 application before.
Reading readAs(Way way, Scheme scheme, const std::string& utf8) {
    auto holder = filledApplication(scheme, 6);
    Form& f = *holder;
    f.ui.clear();
    const ReadOutcome o = way == Way::Profile ? readApplication(f.form, IniProfile::parse(utf8))
                          : way == Way::Text
                              ? readApplicationText(f.form, utf8)
                              : readApplicationBytes(f.form, big5::fromUtf8(utf8), "");
    return Reading{o.result, o.message, f.ui.shown(), recordPicture(f->record())};
}

void expectAlike(Scheme scheme, const std::string& utf8, const std::string& what) {
    const Reading profile = readAs(Way::Profile, scheme, utf8);
    for (const Way way : {Way::Text, Way::FileBytes}) {
        const Reading straight = readAs(way, scheme, utf8);
        EXPECT_EQ(straight.result, profile.result) << what;
        EXPECT_EQ(straight.message, profile.message) << what;
        EXPECT_EQ(straight.shown, profile.shown) << what;
        EXPECT_EQ(straight.picture, profile.picture) << what;
    }
}

std::vector<std::string> fixtureTexts() {
    std::vector<std::string> out;
    for (const auto& e :
         fs::directory_iterator(fs::path(ZULI_TEST_DATA) / "fuzz" / "application_file")) {
        const std::string bytes = slurp(e.path());
        // The first byte of a fuzz seed picks scheme and kind; the rest is the file.
        if (bytes.size() > 1) out.push_back(big5::toUtf8(bytes.substr(1)));
    }
    return out;
}

const std::string kHead =
    "[VERSION]\nVer=1.0\n[APPLY_KIND]\nKIND=6\nAPPLY_NO=CI123\n[PRODUCET_DATA]\nMODULE=1\n";

TEST(ApplicationFilePaths, FixturesAndTheProfileRulesReadAlike) {
    const std::vector<std::string> texts = {
        // Duplicate sections: the first counts; duplicate keys, in other letter case too.
        kHead +
            "[FACTORY_DATA]\nFACTORY_COUNT=2\nFACTORY_U1=a\nfactory_u1=b\nFACTORY_U2=c\n"
            "[FACTORY_DATA]\nFACTORY_COUNT=5\nFACTORY_U3=d\n[factory_data]\nFACTORY_U1=e\n",
        // Keys before any section, blank and comment lines, blanks around names and values,
        // quotes that come off, a name holding "]", a header without "]".
        "KIND=3\r\n" + kHead +
            "; note\n\n [ CCC_CODE ] \n  CCC_COUNT = 2 \nCCC_CODE1=\"1234.56.78.90.1-A\"\n"
            ";CCC_CODE2=x\nCCC_CODE2='12'\n[a]b]\nx=y\n[BROKEN\nSERIAL_COUNT=1\n",
        // CR-only and mixed line ends; a key with no value and one with no name.
        "[VERSION]\rVer=1.0\r[APPLY_KIND]\r\nKIND=6\n[PRODUCET_DATA]\rMODULE=1\r\n[SERIAL_DATA]"
        "\rSERIAL_COUNT=3\r\nSERIAL_S1=\r=z\nSERIAL_S3=q\r",
        // Counts: missing rows inside the count read empty; beyond the last row, or no number.
        kHead + "[SERIAL_DATA]\nSERIAL_COUNT=3\nSERIAL_S2=x\nSERIAL_S3=y\n",
        kHead + "[SERIAL_DATA]\nSERIAL_COUNT=3\nSERIAL_S1=x\nSERIAL_S2=y\n",
        kHead + "[SERIAL_DATA]\nSERIAL_COUNT=+2\nSERIAL_S01=x\nSERIAL_S2=y\nSERIAL_S1=z\n",
        kHead + "[REPORT_DATA]\nREPORT_COUNT=1\nREPORT_L1=" + std::string(2100, 'x') +
            "中\nREPORT_R1=\"\"\n",
        // Dates that warn and dates that fail, in row order.
        kHead + "[CERT_DATA]\nCERT_COUNT=2\nCERT_D2=1131341\nCERT_D1=1130101\nCERT_C1=x\n",
        kHead + "[CERT_DATA]\nCERT_COUNT=2\nCERT_D2=11a0101\nCERT_D1=1131341\n",
    };
    for (const std::string& t : texts) expectAlike(Scheme::QMR1121, t, t);
    for (const std::string& t : fixtureTexts()) {
        expectAlike(Scheme::QMR1121, t, t);
        expectAlike(Scheme::QMR1122, t, t);
    }
}

TEST(ApplicationFilePaths, DamagedCopiesReadAlike) {
    // Lines dropped, doubled, swapped or cut; bytes that matter to the profile put in.
    std::vector<std::string> sources = fixtureTexts();
    sources.push_back(
        kHead +
        "[FACTORY_DATA]\nFACTORY_COUNT=2\nFACTORY_U1=a\nFACTORY_C1=1140101\nFACTORY_U2=b\n"
        "[CCC_CODE]\nCCC_COUNT=1\nCCC_CODE1=1234\n[PRODUCET_DATA]\nMODULE=1\nTO_ORG=1\n");
    ASSERT_FALSE(sources.empty());
    std::mt19937 random(20240601);
    const char* const pieces[] = {"\n", "\r", "\r\n", "[", "]", "=",
                                  ";",  "\"", " ",    "0", "9", "[SERIAL_DATA]\n"};
    for (int i = 0; i < 400; ++i) {
        std::string t = sources[random() % sources.size()];
        for (int edits = 1 + static_cast<int>(random() % 4); edits > 0 && !t.empty(); --edits) {
            const std::size_t at = random() % t.size();
            switch (random() % 4) {
                case 0:
                    t.erase(at, 1 + random() % 40);
                    break;
                case 1:
                    t.insert(at, pieces[random() % std::size(pieces)]);
                    break;
                case 2:
                    t.insert(at, t.substr(at, 1 + random() % 60));
                    break;
                default:
                    t.insert(at, t.substr(random() % t.size(), 1 + random() % 60));
                    break;
            }
        }
        // Cuts may split a character; only valid UTF-8 is a decoded file.
        if (big5::firstUnencodable(t) != std::string::npos) continue;
        expectAlike(random() % 2 ? Scheme::QMR1121 : Scheme::QMR1122, t, t);
    }
}

// A large file is decoded and walked in pieces side by side; it must read as the profile reads
// the same text in one go: the first line of a name winning across pieces, rows named out of
// order, boxes and failures in file order.
TEST(ApplicationFilePaths, ALargeFileReadInPiecesReadsAlike) {
    const auto rows = [](const std::string& head, std::size_t from, std::size_t to, auto line) {
        std::string out = head;
        for (std::size_t r = from; r != to; r += from < to ? 1 : -1) out += line(r);
        return out;
    };
    const std::string sites =
        rows("[FACTORY_DATA]\nFACTORY_COUNT=12000\n", 1, 12001,
             [](std::size_t r) {
                 const std::string n = std::to_string(r);
                 const std::string day = r == 7 || r == 11000 ? "1131341"
                                         : r % 2              ? "1140115"
                                                              : "1140220";
                 return "FACTORY_U" + n + "=佐立製造廠第" + n + "號\nFACTORY_N" + n +
                        "=臺北市中正區" + n + "\nFACTORY_C" + n + "=" + day + "\n";
             }) +
        "factory_u5=later\nFACTORY_D2=JP\nFACTORY_N11999=again\nFACTORY_N12001=beyond\n";
    // Written last row first: every piece after the first names rows before its own.
    const std::string serials =
        rows("[SERIAL_DATA]\nSERIAL_COUNT=20000\n", 20000, 0,
             [](std::size_t r) {
                 return r % 97 == 0
                            ? std::string()
                            : "SERIAL_S" + std::to_string(r) + "=序號" + std::to_string(r) + "\n";
             }) +
        "SERIAL_S20000=again\n";
    const std::string certs = rows("[CERT_DATA]\nCERT_COUNT=8000\n", 1, 8001, [](std::size_t r) {
        return "CERT_D" + std::to_string(r) + "=1140101\nCERT_C" + std::to_string(r) + "=證書\n";
    });
    const std::string reads = kHead + sites + serials + certs;
    ASSERT_GT(big5::fromUtf8(reads).size(), std::size_t(1) << 20);
    expectAlike(Scheme::QMR1121, reads, "a large file that reads");
    const Reading read = readAs(Way::FileBytes, Scheme::QMR1121, reads);
    EXPECT_EQ(read.result, ReadResult::Read);
    EXPECT_EQ(read.shown.size(), 2u);  // the two impossible days, in row order
    for (const char* cell : {"|佐立製造廠第5號||臺北市中正區5|", "|JP|", "|序號1\n"})
        EXPECT_NE(read.picture.find(cell), std::string::npos) << cell;
    for (const char* later : {"later", "again", "beyond"})  // the first line of a name wins
        EXPECT_EQ(read.picture.find(later), std::string::npos) << later;

    // A date that fails in the last list, after the boxes of the first.
    std::string fails = reads;
    fails.replace(fails.find("CERT_D7999=1140101"), 18, "CERT_D7999=11a0101");
    expectAlike(Scheme::QMR1121, fails, "a large file that fails late");

    // Bytes that are no text, far into the file: named as decoding the whole file names them;
    // a NUL byte is refused before decoding, on the line the decoding names.
    for (const std::string& bad : {std::string("\x99"), std::string(1, '\0')}) {
        std::string bytes = big5::fromUtf8(reads);
        bytes.insert(bytes.size() - 1000, bad);
        std::string whole;
        try {
            (void)IniProfile::decodeBig5(bytes);
        } catch (const IniReadError& e) {
            whole = e.what();
        }
        ASSERT_FALSE(whole.empty());
        auto holder = filledApplication(Scheme::QMR1121, 6);
        const std::string message = readApplicationBytes(holder->form, bytes, "").message;
        if (bad == "\x99") {
            EXPECT_EQ(message, std::string(messages::ReadFailed) + whole);
            continue;
        }
        const std::string line = whole.substr(5, whole.find(':') - 5);  // "line N: a NUL byte"
        EXPECT_EQ(message, std::string(messages::ReadFailed) +
                               messages::notBig5Text({ForeignText::NulBytes, std::stoul(line)}));
    }
}

// A file large enough to give its bytes back while it is decoded (8 MB): it reads as the
// profile reads it, and bytes that are no text are named as decoding the whole file names
// them, whatever line ends come before and whichever piece they lie in.
TEST(ApplicationFilePaths, AFileThatGivesItsBytesBackWhileDecodedReadsAndFailsAlike) {
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::string text = kHead + "[SERIAL_DATA]\nSERIAL_COUNT=320000\n";
    for (std::size_t r = 1; r <= 320000; ++r)
        text += "SERIAL_S" + std::to_string(r) + "=序號第" + std::to_string(r) + "號" + ends[r % 3];
    const std::string good = big5::fromUtf8(text);
    ASSERT_GE(good.size(), std::size_t(8) << 20);
    expectAlike(Scheme::QMR1121, text, "a file that gives its bytes back");

    const std::string nul(1, '\0'), notBig5 = "\x99\n";
    const struct {
        const char* what;
        std::vector<std::pair<double, std::string>> bad;  // at a line start that far in
    } cases[] = {
        {"no Big5 near the end", {{0.999, notBig5}}},
        {"a NUL in the middle", {{0.5, nul}}},
        {"no Big5 early, a NUL late: the NUL is named", {{0.1, notBig5}, {0.9, nul}}},
        {"twice no Big5: the first is named", {{0.3, notBig5}, {0.7, notBig5}}},
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        for (auto it = c.bad.rbegin(); it != c.bad.rend(); ++it)
            bytes.insert(bytes.find("SERIAL_S", std::size_t(double(bytes.size()) * it->first)),
                         it->second);
        // As the bytes kept whole are refused: a NUL before decoding, else as decoding names it.
        std::string whole;
        try {
            (void)IniProfile::decodeBig5(bytes);
        } catch (const IniReadError& e) {
            whole = e.what();
        }
        ASSERT_FALSE(whole.empty()) << c.what;
        if (const auto foreign = foreignText(bytes)) whole = messages::notBig5Text(*foreign);
        auto holder = filledApplication(Scheme::QMR1121, 6);
        EXPECT_EQ(readApplicationBytes(holder->form, bytes, "").message,
                  std::string(messages::ReadFailed) + whole)
            << c.what;
    }

    // A caller that keeps the bytes gets them whole.
    std::string kept;
    auto holder = filledApplication(Scheme::QMR1121, 6);
    EXPECT_EQ(readApplicationBytes(holder->form, good, "", &kept).result, ReadResult::Read);
    EXPECT_TRUE(kept == good);
}

TEST(ApplicationFilePaths, RowsBeyondTheLastStoredOneReadAsEmptyRows) {
    // Counts beyond the last stored row, within the file's lines: the rows after it read as
    // rows whose keys are all missing, a hole inside stays one, both ways alike.
    const std::string text = kHead +
                             "[CCC_CODE]\nCCC_COUNT=3\nCCC_CODE1=84181010001A\n"
                             "[SERIAL_DATA]\nSERIAL_COUNT=5\nSERIAL_S1=ZR-1\nSERIAL_S3=ZR-3\n";
    expectAlike(Scheme::QMR1121, text, "rows beyond the last");
    auto holder = filledApplication(Scheme::QMR1121, 6);
    const ReadOutcome o = readApplicationBytes(holder->form, big5::fromUtf8(text), "");
    ASSERT_EQ(o.result, ReadResult::Read) << o.message;
    const application::DetailList& serials = (*holder)->list(application::ListId::AdvSG3);
    EXPECT_EQ(serials.countCell(), "5");
    const std::vector<std::string> want = {"ZR-1", "", "ZR-3", "", ""};
    for (std::size_t r = 1; r <= want.size(); ++r) EXPECT_EQ(serials.cell(1, r), want[r - 1]) << r;
    // A missing commodity code reads as its separators, wherever the row is.
    const application::DetailList& codes = (*holder)->list(application::ListId::AdvSG2);
    EXPECT_EQ(codes.countCell(), "3");
    EXPECT_EQ(codes.cell(1, 1), "8418.10.10.00.1-A");
    EXPECT_EQ(codes.cell(1, 3), "....-");
}

// The lines that bound a count are counted generously (CR LF twice): a count of exactly that
// many rows is read, one more is refused, whichever line ends and line lengths lead there.
TEST(ApplicationFilePaths, ACountIsBoundByTheLinesOfTheFile) {
    std::string padding;
    const char* const ends[] = {"\r\n", "\n", "\r"};
    for (std::size_t i = 0; i < 120; ++i) padding += ";" + std::string(i % 41, 'x') + ends[i % 3];
    const auto text = [&](std::size_t count) {
        return kHead + "[SERIAL_DATA]\nSERIAL_COUNT=" + std::to_string(count) + "\n" + padding +
               "SERIAL_S" + std::to_string(count) + "=x\n";
    };
    const std::string probe = text(0);
    std::size_t lines = 1;
    for (char c : probe) lines += c == '\n' || c == '\r';

    for (const Way way : {Way::Text, Way::FileBytes}) {
        const Reading read = readAs(way, Scheme::QMR1121, text(lines));
        EXPECT_EQ(read.result, ReadResult::Read) << read.message;
        const Reading refused = readAs(way, Scheme::QMR1121, text(lines + 1));
        EXPECT_EQ(refused.message, std::string(messages::ReadFailed) +
                                       messages::countBeyondFile("SERIAL_DATA", "SERIAL_COUNT",
                                                                 std::to_string(lines + 1)));
    }
}

}  // namespace
}  // namespace zuli::files::testing
