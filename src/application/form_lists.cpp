// The row-list operations of the main window: which list the shared buttons act on, writing
// the entry controls into a row and loading a row back, the checks before writing, deleting
// and moving.

#include "application/codelists.h"
#include "application/form_state.h"
#include "application/form_text.h"
#include "application/messages.h"
#include "application/rules.h"
#include "components/calendar.h"
#include "components/text.h"

namespace zuli::application {

namespace {

using enum Control;

std::string trimmed(const FormState& form, Control c) { return text::trim(form.text(c)); }

// A date cell as written: the trimmed value without its separators, empty when nothing else.
std::string dateCell(const FormState& form, Control c) {
    return detail::without(trimmed(form, c), "/");
}

// Exactly seven characters that do not form a ROC day; shorter or longer values pass here.
bool badSevenDigitDate(std::string_view value) {
    // charCount counts characters and size() counts bytes, so seven characters in more than seven
    // bytes hold something beyond ASCII and are bad without asking IsRocDate. An empty value or a
    // six-character one such as "990102" returns false here.
    if (detail::charCount(value) != 7) return false;
    try {
        return value.size() != 7 || !calendar::IsRocDate(value);
    } catch (const std::exception&) {
        return true;  // pieces that are not numbers
    }
}

// Commodity codes are compared without separators: a row put in by a program may lack them,
// and the same code must count as a duplicate either way.
std::string dupForm(ListId id, std::string_view s) {
    // Both sides of the comparison in checkDupData go through here. For AdvSG2 "01.02-3" and
    // "01023" both become "01023"; in the other lists separators are part of the value and must
    // match.
    return id == ListId::AdvSG2 ? detail::without(s, ".-") : std::string(s);
}

}  // namespace

// Works from the outer page inwards. This is more than a query: it stores the list's number in
// currentListNumber_, or 0 when no list is found, and in that case opens the error box.
std::optional<ListId> FormState::GetCurrentAdvSG() {
    std::optional<ListId> id;
    if (onScreen(Page::TabSheet2)) {
        if (activePage(PageControl::PageControl2) == Page::TabSheet5) {
            id = ListId::AdvSG1;
        } else {
            // PageControl3 is asked only when TabSheet5 is not the active page of PageControl2. An
            // active page with no case here leaves id empty and ends in the error box below.
            switch (activePage(PageControl::PageControl3)) {
                case Page::TabSheet7:
                    id = ListId::AdvSG2;
                    break;
                case Page::TabSheet4:
                    id = ListId::AdvSG2_1;
                    break;
                case Page::TabSheet8:
                    id = ListId::AdvSG3;
                    break;
                case Page::TabSheet9:
                    id = ListId::AdvSG4;
                    break;
                case Page::TabSheet10:
                    id = ListId::AdvSG5;
                    break;
                default:
                    break;
            }
        }
    } else if (onScreen(Page::TabSheet3)) {
        id = ListId::AdvSG6;
    } else if (onScreen(Page::TabSheet13)) {
        id = ListId::AdvSG7;
    }
    if (!id) {
        currentListNumber_ = 0;
        errorBox(messages::NoListInFocus);
        return std::nullopt;
    }
    currentListNumber_ = listInfo(*id).number;
    return id;
}

Flow FormState::EditToGrid(ListId id, bool add) {
    DetailList& l = list(id);
    const std::size_t row = add ? l.entryRow() : l.currentRow();
    const auto put = [&](std::size_t column, std::string value) {
        l.setCell(column, row, std::move(value));
    };
    switch (id) {
        case ListId::AdvSG1:
            for (const auto& col : listInfo(id).columns) {
                // Cells are numbered from 1 while the columns start at 0, so the first column's
                // offset 0 becomes cell 1. The offset is taken from the address of col, which
                // works only while the loop binds by reference; a copy would make the subtraction
                // meaningless.
                const std::size_t c =
                    static_cast<std::size_t>(&col - listInfo(id).columns.data()) + 1;
                put(c, col.entry == MaskEdit5 ? dateCell(*this, MaskEdit5)
                                              : trimmed(*this, col.entry));
            }
            break;
        case ListId::AdvSG2:
            put(1, commodityCodeShown(detail::without(trimmed(*this, MaskEdit12), ".-")));
            break;
        case ListId::AdvSG2_1:
            // The cell takes the name on show, not the code, which is why setData searches by name
            // when it loads the row back.
            put(1, text::trim(shownName(HCodeBox5)));
            break;
        case ListId::AdvSG5:
            put(1, trimmed(*this, HCodeBox1));
            put(2, trimmed(*this, Edit17));
            put(3, dateCell(*this, MaskEdit6));
            put(4, dateCell(*this, MaskEdit4));
            break;
        default:  // AdvSG3, AdvSG4, AdvSG6, AdvSG7: the texts as they are
            for (std::size_t c = 1; c <= l.columnCount(); ++c)
                put(c, trimmed(*this, listInfo(id).columns[c - 1].entry));
            break;
    }
    // The entry went into the list: a typing message about one of its fields is answered.
    if (statusCause_ && fieldInfo(*statusCause_).list == id) showStatus({});
    // A change ends here and leaves the entry controls filled. An added row is committed before
    // ClearFac empties the controls, so a Stop from ClearFac comes back although the row is
    // already in the list.
    if (!add) return Flow::Go;
    l.commitEntryRow();
    return ClearFac(id);
}

Flow FormState::setData(ListId id) {
    const DetailList& l = list(id);
    const DetailList::Row cells = l.row(l.currentRow());  // a copy: loading may change the list
    const auto cell = [&](std::size_t c) { return text::trim(cells[c - 1]); };
    // Refusals raised on the way show their message; the row is still loaded completely.
    switch (id) {
        // MaskEdit12 holds its value without the mask's literals, so the separators of the shown
        // form come out again.
        case ListId::AdvSG2:
            (void)setText(MaskEdit12, detail::without(cell(1), ".-"));
            break;
        case ListId::AdvSG2_1: {
            // The category box follows the row, so that "修改" works on the row on screen.
            const auto i = findByName(codeList(CodeListId::Categories), cell(1));
            (void)selectItem(HCodeBox5, i ? static_cast<int>(*i) : -1);
            break;
        }
        default:
            for (std::size_t c = 1; c <= l.columnCount(); ++c) {
                const Control entry = listInfo(id).columns[c - 1].entry;
                // A code the box's list does not know leaves the box empty. Setting a code box may
                // also write other controls, as HCodeBox4 does with Edit19 and Edit20; a column
                // loaded later then overrides such a preset with the row's own text.
                if (fieldInfo(entry).kind == ControlKind::CodeBox)
                    (void)selComboBox(entry, cell(c));
                else if (entry == MaskEdit5 || entry == MaskEdit6 || entry == MaskEdit4)
                    (void)setText(entry,
                                  detail::without(cell(c), "/"));  // file rows show YYY/MM/DD
                else
                    (void)setText(entry, cell(c));
            }
            break;
    }
    return Flow::Go;
}

// Resets the entry controls through setText and selectItem, so code box rules and the change hook
// run here too. The first Stop ends the loop and leaves the remaining controls as they were.
Flow FormState::ClearFac(ListId id) {
    const auto empty = [this](std::initializer_list<Control> controls) {
        for (Control c : controls) {
            const bool code = fieldInfo(c).kind == ControlKind::CodeBox;
            if ((code ? selectItem(c, -1) : setText(c, {})) == Flow::Stop) return Flow::Stop;
        }
        return Flow::Go;
    };
    switch (id) {
        case ListId::AdvSG1:
            return empty({Edit42, Edit8, Edit9, Edit10, MaskEdit5, HCodeBox3, HCodeBox2});
        case ListId::AdvSG2:
        case ListId::AdvSG2_1:
            return empty({MaskEdit12});
        case ListId::AdvSG3:
            return empty({Edit14});
        case ListId::AdvSG4:
            return empty({Edit15, Edit16});
        case ListId::AdvSG5:
            return empty({HCodeBox1, Edit17, MaskEdit6});
        case ListId::AdvSG6:
            return empty({HCodeBox4, Edit19, Edit20});
        case ListId::AdvSG7:
            return setText(MaskEdit3, prefixFilledCertNumber(scheme_));
    }
    return Flow::Go;
}

Flow FormState::DelGridData(ListId id) {
    DetailList& l = list(id);
    // Deleting in an empty list is no error: the entry row is blanked, made current and loaded,
    // which empties the entry controls. This is tested first, because the next test could
    // otherwise answer with the error box.
    if (l.empty()) {
        l.clearEntryRow();
        l.setCurrent(l.entryRow(), l.currentColumn());
        return setData(id);
    }
    if (l.currentIsEntryRow()) {
        errorBox(messages::ChooseRowToDelete);
        return Flow::Stop;
    }
    l.removeRow(l.currentRow());
    return setData(id);
}

Flow FormState::ClearGrid(ListId id) {
    list(id).clear();
    return ClearFac(id);
}

Flow FormState::GridMoveFirst(ListId id) {
    DetailList& l = list(id);
    l.setCurrent(1, l.currentColumn());
    return setData(id);
}

// Steps back towards row 1, for example from row 3 to row 2. At row 1 the entry controls keep what
// they hold, since setData is not reached.
Flow FormState::GridMoveFoward(ListId id) {
    DetailList& l = list(id);
    if (l.currentRow() <= 1) {
        infoBox(messages::AtFirst);
        return Flow::Stop;
    }
    l.setCurrent(l.currentRow() - 1, l.currentColumn());
    return setData(id);
}

Flow FormState::GridMoveNext(ListId id) {
    DetailList& l = list(id);
    // The entry row is a valid stop: from the last written row the step lands on it, and only the
    // step beyond is refused.
    if (l.currentIsEntryRow()) {
        infoBox(messages::AtLast);
        return Flow::Stop;
    }
    l.setCurrent(l.currentRow() + 1, l.currentColumn());
    return setData(id);
}

Flow FormState::GridMoveLast(ListId id) {
    DetailList& l = list(id);
    // The last position is the entry row, not the last written row.
    l.setCurrent(l.entryRow(), l.currentColumn());
    return setData(id);
}

// The wanted value is trimmed, while the cells are compared without trimming. An empty value
// matches any blank cell, the entry row's included, and so counts as a duplicate.
bool FormState::checkDupData(ListId id, std::string_view value, std::size_t column,
                             std::string_view label) {
    const DetailList& l = list(id);
    const std::string wanted = dupForm(id, text::trim(value));
    const std::string message = std::string(label) + std::string(messages::Duplicate);
    bool unique = true;
    // The entry row counts too, and so does the row being changed.
    for (std::size_t r = 1; r <= l.entryRow(); ++r) {
        if (dupForm(id, l.cell(column, r)) == wanted) {
            plainBox(message);
            unique = false;
        }
    }
    return unique;
}

// Differs from selectedItem in two ways: both codes are trimmed, and letter case must match. A box
// without a code list is left untouched; an unknown code empties it.
Flow FormState::selComboBox(Control codeBox, std::string_view code) {
    const auto& list = fieldInfo(codeBox).codeList;
    if (!list) return Flow::Go;
    const std::string wanted = text::trim(code);
    const auto items = codeList(*list).items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (text::trim(items[i].code) == wanted) return selectItem(codeBox, static_cast<int>(i));
    return selectItem(codeBox, -1);
}

Flow FormState::AdvSG1ClickCell(ListId grid, std::size_t column, std::size_t row) {
    DetailList& l = list(grid);
    // setData reads the current row, so the row is moved first. Row 0 or a row beyond the entry
    // row moves nothing, and the row that was already current is loaded again.
    if (row >= 1 && row <= l.entryRow()) l.setCurrent(row, column);
    if (grid == ListId::AdvSG2_1) return Flow::Go;
    const auto id = GetCurrentAdvSG();
    if (!id) return Flow::Stop;
    return setData(*id);
}

// ---- Buttons ------------------------------------------------------------------------------

bool FormState::anyChecksFail(ListId id, bool add) {
    // Returns true, so a failing check can report, move the focus and give its answer in one
    // return statement. The checks of a list end at the first failure, so the user sees one
    // message at a time.
    const auto fail = [this](std::string_view message, Control field) {
        errorBox(message);
        focus(field);
        return true;
    };
    switch (id) {
        case ListId::AdvSG1:
            if (trimmed(*this, HCodeBox3).empty())
                return fail(messages::SiteCountryRequired, HCodeBox3);
            if (trimmed(*this, Edit8).empty()) return fail(messages::SiteNameRequired, Edit8);
            if (trimmed(*this, Edit9).empty()) return fail(messages::SiteAddressRequired, Edit9);
            if (badSevenDigitDate(dateCell(*this, MaskEdit5)))
                return fail(messages::SiteValidityMalformed, MaskEdit5);
            return false;
        case ListId::AdvSG2:
            if (detail::charCount(detail::without(trimmed(*this, MaskEdit12), ".")) >= 11)
                return false;
            if (!add) return fail(messages::CommodityCodeRequired, MaskEdit12);
            errorBox(messages::CommodityCodeTooShort);
            turnTo(Page::TabSheet7);
            focus(MaskEdit12);
            return true;
        case ListId::AdvSG2_1:
            return false;
        case ListId::AdvSG3:
            return trimmed(*this, Edit14).empty() && fail(messages::SerialRequired, Edit14);
        case ListId::AdvSG4:
            return trimmed(*this, Edit15).empty() && trimmed(*this, Edit16).empty() &&
                   fail(messages::EnterData, Edit15);
        case ListId::AdvSG5:
            // selectedItem also rejects a code that is not in the box's list, which a test for an
            // empty text would let through.
            if (!selectedItem(HCodeBox1) || trimmed(*this, Edit17).empty())
                return fail(messages::EnterData, HCodeBox1);
            if (badSevenDigitDate(dateCell(*this, MaskEdit6)))
                return fail(messages::CertRegistrationMalformed, MaskEdit6);
            if (badSevenDigitDate(dateCell(*this, MaskEdit4)))
                return fail(messages::CertExpiryMalformed, MaskEdit4);
            return false;
        case ListId::AdvSG6:
            if (!selectedItem(HCodeBox4)) return fail(messages::ChangeItemRequired, HCodeBox4);
            if (trimmed(*this, Edit20).empty()) return fail(messages::ChangeAfterRequired, Edit20);
            if (trimmed(*this, Edit19).empty()) return fail(messages::ChangeBeforeRequired, Edit19);
            return false;
        case ListId::AdvSG7:
            if (detail::charCount(trimmed(*this, MaskEdit3)) >= 13) return false;
            return fail(add ? messages::TransferTooShort : messages::TransferRequired, MaskEdit3);
    }
    return false;
}

// The order matters: field checks, then duplicates, then the write, so a refusal in the first two
// steps leaves the list as it was.
Flow FormState::checkAndWrite(ListId id, bool add) {
    if (anyChecksFail(id, add)) return Flow::Stop;
    const ListInfo& info = listInfo(id);
    // A dupColumn of 0 means that the list is not searched for equal rows; other values are column
    // numbers from 1, hence the - 1 below.
    if (info.dupColumn != 0) {
        std::string value;
        switch (id) {
            case ListId::AdvSG2:
                value = detail::without(trimmed(*this, MaskEdit12), ".-");
                break;
            case ListId::AdvSG2_1:
                // Compared by name because EditToGrid writes the name into the cell.
                value = std::string(shownName(HCodeBox5));
                break;
            default:
                value = text(info.columns[info.dupColumn - 1].entry);
                break;
        }
        if (!checkDupData(id, value, info.dupColumn, info.dupLabel)) return Flow::Stop;
    }
    if (EditToGrid(id, add) == Flow::Stop) return Flow::Stop;
    if (id == ListId::AdvSG2 && add) turnTo(Page::TabSheet7);
    focus(info.focusAfterWrite);
    return Flow::Go;
}

Flow FormState::addRow(ListId id) { return checkAndWrite(id, true); }
Flow FormState::changeRow(ListId id) { return checkAndWrite(id, false); }
Flow FormState::deleteRow(ListId id) { return DelGridData(id); }

// The shared buttons look the list up again on every press, because the page may have changed
// since. Without a list GetCurrentAdvSG has already shown its box, so only Stop is returned.
Flow FormState::moveFirst() {
    const auto id = GetCurrentAdvSG();
    return id ? GridMoveFirst(*id) : Flow::Stop;
}
Flow FormState::movePrevious() {
    const auto id = GetCurrentAdvSG();
    return id ? GridMoveFoward(*id) : Flow::Stop;
}
Flow FormState::moveNext() {
    const auto id = GetCurrentAdvSG();
    return id ? GridMoveNext(*id) : Flow::Stop;
}
Flow FormState::moveLast() {
    const auto id = GetCurrentAdvSG();
    return id ? GridMoveLast(*id) : Flow::Stop;
}
Flow FormState::deleteAll() {
    const auto id = GetCurrentAdvSG();
    return id ? ClearGrid(*id) : Flow::Stop;
}

}  // namespace zuli::application
