// Random sequences of every form operation: nothing may throw or crash, and every list keeps
// the grid convention (header, data rows, one entry row, the count cell) throughout.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "application/gap_vector.h"
#include "form_fixture.h"

namespace zuli::application {
namespace {

using testing::Form;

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
        ASSERT_EQ(l.cell(1, n + 2), "");  // nothing below the entry row
    }
    // The issuer's country always follows the issuer.
    const std::string& issuer = f.text(Control::HCodeBox2);
    std::size_t cut = 0;
    for (int chars = 0; cut < issuer.size() && chars < 2; ++chars)
        do ++cut; while (cut < issuer.size() && (static_cast<unsigned char>(issuer[cut]) & 0xC0) == 0x80);
    ASSERT_EQ(f.text(Control::HCodeBox_Orgcountry), issuer.substr(0, cut)) << "step " << step;
    ASSERT_TRUE(f.pageShown(Page::TabSheet1) && f.pageShown(Page::TabSheet14));
}

class Driver {
public:
    Driver(Form& f, unsigned seed) : f_(f), rng_(seed) {}

    void step() {
        FormState& f = f_.form;
        switch (pick(24)) {
            case 0: f.clickKindButton(static_cast<KindButton>(pick(3))); break;
            case 1: f.clickSubKind(pick(7) - 1); break;
            case 2: f.clickMode(pick(9) - 1); break;
            case 3: f.showPage(pages()[pick(pages().size())].page); break;
            case 4: f.turnTo(pages()[pick(pages().size())].page); break;
            case 5:
            case 6:
            case 7: (void)f.setText(control(), value()); break;
            case 8: (void)f.edit(control(), value()); break;
            case 9: (void)f.selectItem(codeBox(), pick(70) - 5); break;
            case 10:
            case 11: (void)f.addRow(list()); break;
            case 12: (void)f.changeRow(list()); break;
            case 13: (void)f.deleteRow(list()); break;
            case 14: (void)(pick(2) ? f.moveFirst() : f.moveLast()); break;
            case 15: (void)(pick(2) ? f.movePrevious() : f.moveNext()); break;
            case 16: if (pick(8) == 0) (void)f.deleteAll(); break;
            case 17: (void)f.AdvSG1ClickCell(list(), pick(12), pick(40)); break;
            case 18: f_.ui.answers.push_back(pick(2) == 0); (void)f.TabSheet14Exit(); break;
            case 19: if (pick(10) == 0) (void)f.clearCommand(); break;
            case 20: f.selectApplyKind(pick(11) - 1); f.radBtn(); break;
            case 21: f.selectModule(pick(11) - 1); break;
            case 22: {  // rows as a file brings them
                DetailList& l = f.list(list());
                DetailList::Row row;
                for (std::size_t c = 0; c < l.columnCount(); ++c) row.push_back(value());
                l.appendRow(row);
                break;
            }
            default: (void)f.setData(list()); break;
        }
    }

private:
    int pick(std::size_t n) { return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_)); }
    ListId list() { return static_cast<ListId>(pick(kListCount)); }
    Control control() {
        for (;;) {
            const auto c = static_cast<Control>(pick(kControlCount));
            if (c != Control::HCodeBox_Orgcountry) return c;  // derived, never typed into
        }
    }
    Control codeBox() {
        static constexpr Control boxes[] = {Control::HCodeBox1, Control::HCodeBox2, Control::HCodeBox3,
                                            Control::HCodeBox4, Control::HCodeBox5, Control::HCodeBox6};
        return boxes[pick(std::size(boxes))];
    }
    std::string value() {
        static const char* pool[] = {"",        " ",         "TW",          "JP",          "GB",
                                     "US1",     "TW-SGS",    "JP-JQA",      "UK-BSI",      "KR-KFQ",
                                     "16",      "25",        "01",          "1",           "7",
                                     "02",      "充電器",    "19.充電器",   "1130229",     "1131301",
                                     "12345",   "099/12/31", "CI12345678901", "V123456789012", "CI",
                                     "12345675", "8501.10.00.90.1-A", "85011000901", "佐立", "a\r\nb"};
        return pool[pick(std::size(pool))];
    }

    Form& f_;
    std::mt19937 rng_;
};

TEST(RandomOperations, KeepTheGridConventionOnAllLists) {
    for (Scheme scheme : {Scheme::QMR1121, Scheme::QMR1122}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::string(testing::schemeName(scheme)) + " seed " + std::to_string(seed));
            Form f(scheme);
            Driver d(f, seed);
            for (std::size_t i = 0; i < 5000; ++i) {
                ASSERT_NO_THROW(d.step()) << "step " << i;
                expectConvention(f.form, i);
                if (::testing::Test::HasFatalFailure()) return;
                if (f.ui.events.size() > 1000) f.ui.clear();
            }
        }
    }
}

TEST(GapVector, BehavesAsAVectorUnderRandomEdits) {
    std::mt19937 rng(7);
    GapVector<std::string> gap;
    std::vector<std::string> model;
    for (int i = 0; i < 20000; ++i) {
        const auto op = rng() % 4;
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
        }
        ASSERT_EQ(gap.size(), model.size());
        if (!model.empty()) {
            const std::size_t probe = rng() % model.size();
            ASSERT_EQ(gap[probe], model[probe]) << i;
        }
    }
    for (std::size_t k = 0; k < model.size(); ++k) ASSERT_EQ(gap[k], model[k]);
}

}  // namespace
}  // namespace zuli::application
