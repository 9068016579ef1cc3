#pragma once
// The whole state of the main window without a window: the record, the values of every entry
// control (the row-entry controls of the lists and the derived issuer country included), the
// selections of the first page, which pages are shown and on screen, the required markings,
// enabled and read-only controls, the texts the rules change, and the operations of the
// kind, page and list rules. The window is a view of this object: it shows its state, passes
// the user's input to it and shows what it reports through FormUi.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "application/apply_record.h"
#include "application/fields.h"
#include "application/form_change.h"
#include "application/form_ui.h"
#include "application/lists.h"
#include "application/pages.h"
#include "application/scheme.h"

namespace zuli::application {

class FormState {
  public:
    // The window as it is after it was first shown: scheme differences applied, the empty
    // institution item selected, page "一、申請類別" on screen, cleared, mode and kind applied.
    FormState(Scheme scheme, FormUi& ui);
    FormState(const FormState&) = delete;
    FormState& operator=(const FormState&) = delete;

    Scheme scheme() const { return scheme_; }
    FormUi& ui() const { return *ui_; }
    ApplyRecord& record() { return record_; }
    const ApplyRecord& record() const { return record_; }
    DetailList& list(ListId id) { return record_.list(id); }
    const DetailList& list(ListId id) const { return record_.list(id); }

    // The rules live in four rooms: fields and their rules (form_state.cpp, the code boxes'
    // rules in form_fields.cpp), kinds and pages (form_kinds.cpp; the clicks and page turns in
    // form_state.cpp), row lists (form_lists.cpp) and the commands (form_state.cpp).

    // ==== Fields and their rules =============================================================

    // The value of any control: the record's field, or the entry control's own value. Code
    // boxes hold their code, HiComboBox1 its item text, masked edits the value without the
    // mask's literals.
    const std::string& text(Control control) const;
    // Set by the program. When the text changes this runs the control's change handling as the
    // window would: a code box's rules (HCodeBox2/3/4/6/_Orgcountry), then the change hook.
    Flow setText(Control control, std::string_view value);
    // Typed or pasted by the user: characters that cannot be seen removed (the status line says
    // so), capitals where the field asks for them, cut at the field's limit in Big5 bytes, then
    // as setText. Disabled and read-only controls take nothing.
    Flow edit(Control control, std::string_view value);

    // Code boxes: the item whose code equals the text (ignoring letter case), first match.
    std::optional<std::size_t> selectedItem(Control codeBox) const;
    std::string_view shownName(Control codeBox) const;  // empty when no item is selected
    // Writing ItemIndex: the item's code into the text (-1 or out of range: empty text).
    Flow selectItem(Control codeBox, int index);

    // Change handling that other rule sets attach to plain fields (certificate-number
    // prefix, applicant-memory recall). Runs after every change of a non-code-box control's
    // text through setText or edit.
    using ChangeHook = std::function<Flow(FormState&, Control)>;
    void setChangeHook(ChangeHook hook) { changeHook_ = std::move(hook); }

    // The issuer's country against the site's under the modes that rely on it.
    [[nodiscard]] bool checkOrgCountry();          // true when refused, after the error box
    [[nodiscard]] bool orgCountryRefused() const;  // the same rule without the box

    // Markings and widget state.
    bool required(Control control) const { return required_[controlIndex(control)]; }
    void setRequired(Control control, bool required) {
        required_[controlIndex(control)] = required;
    }
    bool enabled(Control control) const { return enabled_[controlIndex(control)]; }
    bool readOnly(Control control) const { return readOnly_[controlIndex(control)]; }
    bool visible(Control control) const;  // HiComboBox1 by scheme, HCodeBox6 by mode

    bool radioGroup1Enabled() const { return radioGroup1Enabled_; }
    bool modeGroupShown() const { return modeGroupShown_; }               // RadioGroup2
    bool printFormEnabled() const { return printFormEnabled_; }           // SpeedButton60
    bool printAttachmentsEnabled() const { return printAttachEnabled_; }  // SpeedButton0
    bool subModeShown() const { return subModeShown_; }                   // Label64, HCodeBox6
    const std::string& label15() const { return label15_; }
    const std::string& label16() const { return label16_; }

    // Messages, through FormUi.
    const std::string& statusText() const { return status_; }
    // `cause`: the field whose typing the message is about; it goes when the field is emptied
    // or its entry goes into its list.
    void showStatus(std::string_view text, std::optional<Control> cause = std::nullopt);
    void errorBox(std::string_view text) { ui_->errorBox(text); }
    void infoBox(std::string_view text) { ui_->infoBox(text); }
    void plainBox(std::string_view text) { ui_->plainBox(text); }
    bool askYesNo(std::string_view question) { return ui_->askYesNo(question); }
    // Into the control, on its page: a field whose page is not on screen (the user turned away
    // while leaving it) is turned to first, so that the next key goes where he can see it.
    void focus(Control control);

    // ==== Kinds and pages ====================================================================

    // Selections of page "一、申請類別".
    const KindSelection& selection() const { return record_.selection; }
    int ApplyKind() const { return record_.ApplyKind(); }
    int modeIndex() const { return record_.selection.modeIndex; }
    // The user's clicks: each changes the selection and, only when it changed, runs the click
    // handler (RadioButton1Click, RadioGroup1Click, RadioGroup2Click).
    void clickKindButton(KindButton button);
    void clickSubKind(int item);  // -1 for none
    void clickMode(int item);     // -1 for none
    // As the file reader selects a kind: the button, then the sub-kind item, each with its
    // click handler when it changed; a number outside 1..7 selects nothing. radBtn is the
    // caller's to run afterwards.
    void selectApplyKind(int applyKind);
    // As the file reader sets MODULE: item MODULE - 1, a number beyond the last mode selecting
    // the last one, then RadioGroup2Click.
    void selectModule(int module);
    // The pages and controls of the selected kind.
    void radBtn();
    void TabShow(bool data, bool change, bool filing, bool authorisation, bool conversion);

    bool pageShown(Page page) const { return pages_.shown(page); }  // its sections are in use
    bool onScreen(Page page) const { return pages_.onScreen(page); }
    bool reachable(Page page) const { return pages_.reachable(page); }
    Page activePage(PageControl control) const { return pages_.active(control); }
    // Turns to the page and the pages holding it, runs the show handlers of pages that come on
    // screen, then tells the window.
    void turnTo(Page page);
    // The user picked a tab: as turnTo without telling the window.
    void showPage(Page page);
    Flow TabSheet14Exit();  // the focus leaves page "二、申請人"

    // ==== Row lists ==========================================================================

    // The list the shared buttons act on, from the pages on screen; none after the error box.
    [[nodiscard]] std::optional<ListId> GetCurrentAdvSG();
    int currentListNumber() const { return currentListNumber_; }

    Flow setData(ListId id);  // loads the current row; refusals on the way do not stop it
    // A click on a cell of a list grid: the row becomes current; for every grid but AdvSG2_1
    // the current list is then determined and its current row loaded.
    Flow AdvSG1ClickCell(ListId grid, std::size_t column, std::size_t row);

    // The buttons of a list page: "新增", "修改", "刪除" of that list ...
    Flow addRow(ListId id);
    Flow changeRow(ListId id);
    Flow deleteRow(ListId id);
    // ... and the shared "首筆", "上筆", "下筆", "末筆", "刪除全部", which act on the current list.
    Flow moveFirst();
    Flow movePrevious();
    Flow moveNext();
    Flow moveLast();
    Flow deleteAll();

    // ==== Commands ===========================================================================

    Flow ClearScreen();   // Clear of the record: the sections in use
    Flow clearCommand();  // "清畫面 F2"

    // ==== Undo (form_undo.cpp) ===============================================================

    RuleState rules() const;
    // Every change of a value, a list or the rules' state between the two calls is gathered
    // into one step; it is empty when nothing entered changed. The calls do not nest.
    void beginChange();
    FormChange endChange();
    // Takes the step back (redo: makes it again) when the form stands as the step left it (as
    // it found it): values, lists and rules become what they were, without running any rule,
    // then the step's page and field are shown (unless `show` is false). Otherwise nothing
    // changes and the result is false.
    [[nodiscard]] bool undo(const FormChange& change, bool show = true) {
        return applyChange(change, false, show);
    }
    [[nodiscard]] bool redo(const FormChange& change, bool show = true) {
        return applyChange(change, true, show);
    }

  private:
    // Fields: the change handling of setText and the code boxes' rules.
    Flow afterTextChange(Control control);
    Flow HCodeBox2Change();
    Flow HCodeBox_OrgcountryChange();
    void check_verorgnotTW();
    Flow HCodeBox3Change();
    void HCodeBox4Change();
    void HCodeBox6Change();

    // Kinds and pages: the click handlers and the pages' show handlers.
    void RadioButton1Click();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void applyShownPages(const PageSet& before);
    void TabSheet1Show();
    void TabSheet6Show();

    // Row lists: the steps of the buttons.
    Flow EditToGrid(ListId id, bool add);
    Flow ClearFac(ListId id);
    Flow DelGridData(ListId id);
    Flow ClearGrid(ListId id);
    Flow GridMoveFirst(ListId id);
    Flow GridMoveFoward(ListId id);
    Flow GridMoveNext(ListId id);
    Flow GridMoveLast(ListId id);
    // True when no row from 1 to the entry row holds the value in the column; one plain box
    // per equal row otherwise.
    [[nodiscard]] bool checkDupData(ListId id, std::string_view value, std::size_t column,
                                    std::string_view label);
    // Selects the item with the trimmed code (none when missing) and runs the change handling.
    Flow selComboBox(Control codeBox, std::string_view code);
    Flow checkAndWrite(ListId id, bool add);
    bool anyChecksFail(ListId id, bool add);

    Scheme scheme_;
    FormUi* ui_;
    ApplyRecord record_;
    std::array<std::string, kControlCount> entries_{};  // controls that are not record fields
    std::array<bool, kControlCount> required_{};
    std::array<bool, kControlCount> enabled_{};
    std::array<bool, kControlCount> readOnly_{};
    PageSet pages_;
    std::string status_;
    std::optional<Control> statusCause_;
    std::string label15_;
    std::string label16_;
    bool radioGroup1Enabled_ = false;
    bool modeGroupShown_ = true;
    bool printFormEnabled_ = true;
    bool printAttachEnabled_ = true;
    bool subModeShown_ = false;
    int currentListNumber_ = 0;
    ChangeHook changeHook_;

    // Undo: the step being gathered, and applying one.
    struct Recording {
        std::array<std::string, kControlCount> texts;
        RuleState rules;
        std::vector<RowEdit> rows;
    };
    std::unique_ptr<Recording> recording_;
    bool applyChange(const FormChange& change, bool forward, bool show);
    void setRules(const RuleState& rules);
    void showPlace(const ChangePlace& place);
};

}  // namespace zuli::application
