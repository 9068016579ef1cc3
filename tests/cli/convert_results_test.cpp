// `qmrtool convert` from JSON against recorded results (tests/data/convert): the dumps of the
// fixtures and JSON texts that lean on the rules (another order, values stored in another form,
// escapes, quotes, faults of every kind), each to a new file, over old files whose other
// sections a save keeps, over a file that is no Big5 (replaced whole) and to standard output.
// The results were recorded with the writer that went through a profile document; the bytes,
// the exit status and the messages must stay the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../files/file_fixture.h"
#include "cli/qmrtool.h"

namespace zuli::cli {
namespace {

namespace fs = std::filesystem;
using files::testing::slurp;
using files::testing::spit;

const fs::path kData = fs::path(ZULI_TEST_DATA) / "convert";

class ConvertResultsTest : public files::testing::TempDirTest {};

TEST_F(ConvertResultsTest, TheBytesStatusAndMessagesAreThoseRecorded) {
    std::vector<fs::path> cases;
    for (const auto& e : fs::directory_iterator(kData))
        if (e.path().extension() == ".json") cases.push_back(e.path());
    ASSERT_GE(cases.size(), 20u);

    const fs::path in = dir_ / "in.json";
    for (const fs::path& json : cases) {
        const std::string name = json.stem().string();
        // "*_wld" cases are QMR1122 applications, which the target's extension says.
        const bool wld = name.size() > 4 && name.substr(name.size() - 4) == "_wld";
        const fs::path target = dir_ / (wld ? "t.WLD" : "t.QMR");
        const fs::path expected = kData / "expected" / name;
        std::istringstream recorded(slurp(expected.string() + ".out"));
        int code = -1;
        recorded >> code;
        recorded.ignore(1);
        const std::string err(std::istreambuf_iterator<char>(recorded), {});
        spit(in, slurp(json));

        struct Target {
            const char* old;       // the file the target holds first, none: no target
            const char* recorded;  // the result's extension among the recorded files
        };
        for (const Target& t :
             {Target{nullptr, ".new"}, Target{"old.QMR", ".old"},
              Target{"noversion.QMR", ".noversion"}, Target{"nobig5.QMR", ".new"}}) {
            SCOPED_TRACE(name + " over " + (t.old ? t.old : "nothing"));
            fs::remove(target);
            if (t.old) fs::copy_file(kData / t.old, target);
            std::ostringstream out, messages;
            EXPECT_EQ(run({"convert", in.string(), target.string()}, out, messages), code);
            std::string shown = messages.str();
            for (std::size_t at; (at = shown.find(dir_.string() + "/")) != std::string::npos;)
                shown.erase(at, dir_.string().size() + 1);
            EXPECT_EQ(shown, err);
            if (code == 0)
                EXPECT_EQ(slurp(target), slurp(expected.string() + t.recorded));
            else if (t.old)
                EXPECT_EQ(slurp(target), slurp(kData / t.old));
            else
                EXPECT_FALSE(fs::exists(target));
        }
        if (!wld && code == 0) {
            std::ostringstream out, messages;
            EXPECT_EQ(run({"convert", in.string(), "-"}, out, messages), 0) << name;
            EXPECT_EQ(out.str(), slurp(expected.string() + ".new")) << name;
        }
    }
}

}  // namespace
}  // namespace zuli::cli
