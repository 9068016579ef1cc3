// Random sequences of every form operation: nothing may throw or crash, and every list keeps
// the grid convention (header, data rows, one entry row, the count cell) throughout.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "application/gap_vector.h"
#include "form_fixture.h"
#include "random_operations.h"

namespace zuli::application {
namespace {

using testing::Form;
using testing::RandomOperations;

// An ASSERT failure here ends just this function, so the caller has to look for it itself. With n
// = 3 data rows the list has 5 rows, the entry row is row 4 and the count cell at column 0, row 0
// reads "3".
void expectConvention(const FormState& f, std::size_t step) {
    for (const auto& info : lists()) {
        const DetailList& l = f.list(info.id);
        const std::size_t n = l.dataRowCount();
        ASSERT_EQ(l.rowCount(), n + 2) << info.grid << " step " << step;
        ASSERT_EQ(l.entryRow(), n + 1) << info.grid;
        ASSERT_EQ(l.cell(0, 0), std::to_string(n)) << info.grid << " step " << step;
        ASSERT_EQ(l.columnCount(), info.columns.size());
        ASSERT_GE(l.currentRow(), 1u) << info.grid;
        ASSERT_LE(l.currentRow(), n + 1) << info.grid << " step " << step;
        ASSERT_GE(l.currentColumn(), 1u);
        ASSERT_LE(l.currentColumn(), l.columnCount());
        for (std::size_t r = 1; r <= n + 1; ++r) ASSERT_EQ(l.cell(0, r), "") << info.grid;
        // Row n + 2 lies one past the last row, so reading there must give empty text instead of
        // failing.
        ASSERT_EQ(l.cell(1, n + 2), "");  // nothing below the entry row
    }
    // The issuer's country always follows the issuer.
    const std::string& issuer = f.text(Control::HCodeBox2);
    // Takes the first two UTF-8 characters, not bytes. The inner loop skips continuation bytes
    // (10xxxxxx), so "TW-SGS" cuts at 2 and "充電器" at 6, while an empty issuer leaves the cut at 0.
    std::size_t cut = 0;
    for (int chars = 0; cut < issuer.size() && chars < 2; ++chars) do
            ++cut;
        while (cut < issuer.size() && (static_cast<unsigned char>(issuer[cut]) & 0xC0) == 0x80);
    ASSERT_EQ(f.text(Control::HCodeBox_Orgcountry), issuer.substr(0, cut)) << "step " << step;
    ASSERT_TRUE(f.pageShown(Page::TabSheet1) && f.pageShown(Page::TabSheet14));
}

TEST(RandomOperations, KeepTheGridConventionOnAllLists) {
    for (Scheme scheme : {Scheme::QMR1121, Scheme::QMR1122}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::string(testing::schemeName(scheme)) + " seed " +
                         std::to_string(seed));
            Form f(scheme);
            RandomOperations d(f, seed);
            for (std::size_t i = 0; i < 5000; ++i) {
                ASSERT_NO_THROW(d.step()) << "step " << i;
                expectConvention(f.form, i);
                // Without this return the walk would go on from a form already known to be broken
                // and bury the first failing step.
                if (::testing::Test::HasFatalFailure()) return;
                // Keeps the recording short over 5000 steps. Queued answers are not touched by
                // this clear.
                if (f.ui.events.size() > 1000) f.ui.clear();
            }
        }
    }
}

TEST(GapVector, BehavesAsAVectorUnderRandomEdits) {
    std::mt19937 rng(7);
    GapVector<std::string> gap;
    std::vector<std::string> model;
    // Half of the draws insert, a quarter erase and the rest rarely clear or reserve, so the
    // length grows by about one in four steps between clears, which come roughly every 800 steps.
    for (int i = 0; i < 20000; ++i) {
        const auto op = rng() % 4;
        // An empty model turns any draw into an insert at 0, which also keeps the modulo by size
        // below from dividing by zero.
        if (op < 2 || model.empty()) {
            const std::size_t at = op == 0 ? model.size() : rng() % (model.size() + 1);
            const std::string v = std::to_string(i);
            gap.insert(at, v);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), v);
        } else if (op == 2) {
            const std::size_t at = rng() % model.size();
            gap.erase(at);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (rng() % 200 == 0) {
            gap.clear();
            model.clear();
        } else if (rng() % 50 == 0) {
            gap.reserve(model.size() + rng() % 100);  // room changes nothing that is held
        }
        ASSERT_EQ(gap.size(), model.size());
        if (!model.empty()) {
            // One random probe a step keeps the loop cheap; the full comparison waits until the
            // end.
            const std::size_t probe = rng() % model.size();
            ASSERT_EQ(gap[probe], model[probe]) << i;
        }
    }
    for (std::size_t k = 0; k < model.size(); ++k) ASSERT_EQ(gap[k], model[k]);
}

}  // namespace
}  // namespace zuli::application
