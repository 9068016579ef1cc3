/*
 * Puts a form through arbitrary operations, one for each step(), so that a test can check its own
 * rule between them. A step draws the operation and its arguments from one generator, and
 * senseless arguments come up beside good ones. The Form is only borrowed: the test may act on it
 * between steps and must keep it alive as long as the walk. Results are dropped, as nothing is
 * judged here.
 */
#pragma once
// A seeded random walk over every operation of the form, for the tests that must hold
// whatever the user did before: the grid convention, the recovery file.

#include <cstddef>
#include <iterator>
#include <random>
#include <string>

#include "form_fixture.h"

namespace zuli::application::testing {

class RandomOperations {
  public:
    // The same seed repeats its walk on a form in the same state, but only within one build: the
    // standard fixes the generator's numbers, not how the distribution turns them into a range.
    RandomOperations(Form& f, unsigned seed) : f_(f), rng_(seed) {}

    // pick(25) gives 0 to 24, so default stands for 24 alone. An operation with more labels comes
    // up more often: setText has three (3 steps in 25) and addRow two against deleteRow's one,
    // which lets lists grow. A new case or draw shifts the walks of the existing seeds.
    void step() {
        FormState& f = f_.form;
        switch (pick(25)) {
            case 0:
                f.clickKindButton(static_cast<KindButton>(pick(3)));
                break;
            // pick(7) - 1 gives -1 to 5, so an index before the first is tried too. Further down,
            // selectItem gets -5 to 64.
            case 1:
                f.clickSubKind(pick(7) - 1);
                break;
            case 2:
                f.clickMode(pick(9) - 1);
                break;
            case 3:
                f.showPage(pages()[pick(pages().size())].page);
                break;
            case 4:
                f.turnTo(pages()[pick(pages().size())].page);
                break;
            case 5:
            case 6:
            case 7:
                (void)f.setText(control(), value());
                break;
            case 8:
                (void)f.edit(control(), value());
                break;
            case 9:
                (void)f.selectItem(codeBox(), pick(70) - 5);
                break;
            case 10:
            case 11:
                (void)f.addRow(list());
                break;
            case 12:
                (void)f.changeRow(list());
                break;
            case 13:
                (void)f.deleteRow(list());
                break;
            case 14:
                (void)(pick(2) ? f.moveFirst() : f.moveLast());
                break;
            case 15:
                (void)(pick(2) ? f.movePrevious() : f.moveNext());
                break;
            // Emptying is kept rare, 1/25 times 1/8 or one step in 200; otherwise the lists would
            // seldom grow long. clearCommand is rarer still, one in 250.
            case 16:
                if (pick(8) == 0) (void)f.deleteAll();
                break;
            case 17:
                (void)f.AdvSG1ClickCell(list(), pick(12), pick(40));
                break;
            case 18:
                // Queued before the call, because the question is asked from inside it. An answer
                // that is not used stays in the queue for a later question.
                f_.ui.answers.push_back(pick(2) == 0);
                (void)f.TabSheet14Exit();
                break;
            case 19:
                if (pick(10) == 0) (void)f.clearCommand();
                break;
            case 20:
                f.selectApplyKind(pick(11) - 1);
                f.radBtn();
                break;
            case 21:
                f.selectModule(pick(11) - 1);
                break;
            case 22: {  // rows as a file brings them
                // One value for each column, put straight into the list without passing through
                // the entry fields.
                DetailList& l = f.list(list());
                std::vector<std::string> row;
                for (std::size_t c = 0; c < l.columnCount(); ++c) row.push_back(value());
                l.appendRow(row);
                break;
            }
            case 23:
                f.showStatus(pick(2) ? "" : "讀取完畢!");
                break;
            default:
                (void)f.setData(list());
                break;
        }
    }

  private:
    // n must be at least 1: for 0, n - 1 wraps round to the largest size_t.
    int pick(std::size_t n) {
        return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_));
    }
    ListId list() { return static_cast<ListId>(pick(kListCount)); }
    Control control() {
        // Drawing again, rather than taking a neighbour, keeps the other controls equally likely.
        for (;;) {
            const auto c = static_cast<Control>(pick(kControlCount));
            if (c != Control::HCodeBox_Orgcountry) return c;  // derived, never typed into
        }
    }
    Control codeBox() {
        static constexpr Control boxes[] = {Control::HCodeBox1, Control::HCodeBox2,
                                            Control::HCodeBox3, Control::HCodeBox4,
                                            Control::HCodeBox5, Control::HCodeBox6};
        return boxes[pick(std::size(boxes))];
    }
    // Good and bad texts mixed: 1130229 is a leap day (113 + 1911 = 2024), 1131301 has a
    // thirteenth month. One text holds a real line break, another a backslash and an n, which must
    // stay two characters.
    std::string value() {
        static const char* pool[] = {"",
                                     " ",
                                     "TW",
                                     "JP",
                                     "GB",
                                     "US1",
                                     "TW-SGS",
                                     "JP-JQA",
                                     "UK-BSI",
                                     "KR-KFQ",
                                     "16",
                                     "25",
                                     "01",
                                     "1",
                                     "7",
                                     "02",
                                     "充電器",
                                     "19.充電器",
                                     "1130229",
                                     "1131301",
                                     "12345",
                                     "099/12/31",
                                     "CI12345678901",
                                     "V123456789012",
                                     "CI",
                                     "12345675",
                                     "佐立 ",
                                     "a\r\nb",
                                     "x\ty\\n",
                                     "8501.10.00.90.1-A",
                                     "85011000901"};
        return pool[pick(std::size(pool))];
    }

    Form& f_;
    std::mt19937 rng_;
};

}  // namespace zuli::application::testing
