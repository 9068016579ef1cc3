#include "files/recovery.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <random>
#include <set>
#include <system_error>
#include <tuple>

#include "application/codelists.h"
#include "application/lists.h"
#include "files/platform_file.h"
#include "files/settings_dir.h"

namespace zuli::files {

using namespace application;

namespace {

constexpr PageControl kPageControls[] = {PageControl::PageControl1, PageControl::PageControl2,
                                         PageControl::PageControl3};

// The replay's own state tells nobody anything; a box or question it would show means the
// snapshot is not one the clicks lead to.
class SilentUi final : public FormUi {
  public:
    int shown = 0;
    void showStatus(std::string_view) override {}
    void errorBox(std::string_view) override { ++shown; }
    void infoBox(std::string_view) override { ++shown; }
    void plainBox(std::string_view) override { ++shown; }
    bool askYesNo(std::string_view) override {
        ++shown;
        return false;
    }
    void turnTo(Page) override { ++shown; }
    void focus(Control) override { ++shown; }
};

// ---- Selections ---------------------------------------------------------------------------
// What the kind and sub-kind clicks leave behind depends on their order (the two handlers set
// the mode group and the attachment button differently, and some kinds keep the pages of the
// previous one), so the clicks that lead to the snapshot are searched for.

struct Click {
    bool subKind;  // RadioGroup1 item, else a kind button
    int value;
};

// The mode is left out: it is set afterwards and these clicks do not change it.
using SelectionView = std::tuple<int, int, std::array<bool, kPageCount>, bool, bool, bool>;

SelectionView selectionView(const FormState& s) {
    std::array<bool, kPageCount> shown{};
    for (const auto& p : pages()) shown[pageIndex(p.page)] = s.pageShown(p.page);
    return {static_cast<int>(s.selection().button),
            s.selection().subKind,
            shown,
            s.modeGroupShown(),
            s.printFormEnabled(),
            s.printAttachmentsEnabled()};
}

SelectionView selectionView(const RecoverySnapshot& s) {
    return {static_cast<int>(s.selection.button),
            s.selection.subKind,
            s.shown,
            s.modeGroupShown,
            s.printFormEnabled,
            s.printAttachmentsEnabled};
}

void apply(FormState& state, const Click& click) {
    if (click.subKind)
        state.clickSubKind(click.value);
    else
        state.clickKindButton(static_cast<KindButton>(click.value));
}

std::optional<std::vector<Click>> selectionClicks(const RecoverySnapshot& target) {
    const SelectionView goal = selectionView(target);
    const int subKinds = static_cast<int>(schemeTexts(target.scheme).subKindItems.size());
    SilentUi ui;
    std::set<SelectionView> seen;
    std::deque<std::vector<Click>> queue{{}};
    constexpr std::size_t kLongest = 6;  // more than any of the few reachable states needs
    while (!queue.empty()) {
        std::vector<Click> path = std::move(queue.front());
        queue.pop_front();
        FormState state(target.scheme, ui);
        for (const Click& c : path) apply(state, c);
        const SelectionView view = selectionView(state);
        if (view == goal) return path;
        if (!seen.insert(view).second || path.size() == kLongest) continue;
        for (int b = 0; b < 3; ++b)
            if (static_cast<int>(state.selection().button) != b) {
                path.push_back({false, b});
                queue.push_back(path);
                path.pop_back();
            }
        for (int item = -1; item < subKinds; ++item)
            if (state.selection().subKind != item) {
                path.push_back({true, item});
                queue.push_back(path);
                path.pop_back();
            }
    }
    return std::nullopt;
}

// ---- Replay -------------------------------------------------------------------------------

std::pair<bool, bool> changeFieldsReadOnly(const FormState& s) {
    return {s.readOnly(Control::Edit19), s.readOnly(Control::Edit20)};
}

// A change item whose preset leaves the before/after fields read-only as wanted.
std::optional<std::string_view> changeItemFor(Scheme scheme, std::pair<bool, bool> wanted) {
    SilentUi ui;
    for (const CodeItem& item : codeList(CodeListId::ChangeItems).items) {
        FormState probe(scheme, ui);
        (void)probe.setText(Control::HCodeBox4, item.code);
        if (changeFieldsReadOnly(probe) == wanted) return item.code;
    }
    return std::nullopt;
}

// Sets the text and makes sure its change handling runs even when it already holds it.
void setWithChange(FormState& state, Control c, std::string_view value, std::string_view other) {
    if (state.text(c) == value) (void)state.setText(c, other);
    (void)state.setText(c, value);
}

void replay(FormState& state, const RecoverySnapshot& s, const std::vector<Click>& clicks) {
    const auto text = [&s](Control c) -> const std::string& { return s.texts[controlIndex(c)]; };

    for (const Click& c : clicks) apply(state, c);

    // Entry controls while the mode is still the first one, which the recognition rule never
    // refuses. The change item first: its preset writes the before and after fields.
    const std::pair<bool, bool> readOnly{s.readOnly[controlIndex(Control::Edit19)],
                                         s.readOnly[controlIndex(Control::Edit20)]};
    (void)state.setText(Control::HCodeBox4, text(Control::HCodeBox4));
    if (changeFieldsReadOnly(state) != readOnly)
        if (const auto item = changeItemFor(s.scheme, readOnly)) {
            (void)state.setText(Control::HCodeBox4, *item);
            (void)state.setText(Control::HCodeBox4, text(Control::HCodeBox4));
        }
    for (Control c :
         {Control::HCodeBox2, Control::HCodeBox_Orgcountry, Control::HCodeBox3, Control::HCodeBox6})
        (void)state.setText(c, text(c));
    for (const auto& f : fields())
        if (!isRecordField(f.control) && f.control != Control::HCodeBox4)
            (void)state.setText(f.control, text(f.control));

    // The mode, then the sub-mode again when it was chosen after the mode.
    state.selectModule(s.selection.modeIndex + 1);
    if (state.label15() != s.label15 || state.label16() != s.label16)
        setWithChange(state, Control::HCodeBox6, text(Control::HCodeBox6),
                      text(Control::HCodeBox6).empty() ? "01" : "");

    for (const auto& f : fields())
        state.setRequired(f.control, s.required[controlIndex(f.control)]);

    // Innermost page first: a page coming on screen may choose its inner page itself.
    for (auto i = std::size(kPageControls); i-- > 0;) state.showPage(s.active[i]);

    // The stored fields and the lists last, so that no page or rule touches them afterwards.
    for (const auto& f : fields())
        if (isRecordField(f.control)) state.record().setText(f.control, text(f.control));
    for (const auto& info : lists()) {
        const RecoveryList& saved = s.lists[static_cast<std::size_t>(info.id)];
        DetailList& list = state.list(info.id);
        list.clear();
        for (const auto& row : saved.rows) list.appendRow(row);
        for (std::size_t c = 0; c < saved.entry.size(); ++c)
            list.setCell(c + 1, list.entryRow(), std::string(saved.entry[c]));
        list.setCurrent(saved.currentRow, saved.currentColumn);
    }
    state.showStatus(s.status);
}

// Every step goes back to the first and forward to the last from where the history stands,
// and the state comes back to the snapshot. Nothing is shown on the way.
bool historyFits(FormState& state, const ChangeHistory& h, const RecoverySnapshot& snapshot) {
    const std::size_t n = h.steps.size();
    if (h.index > n || (h.clean && *h.clean > n)) return false;
    const RuleState rules = state.rules();
    for (std::size_t i = h.index; i-- > 0;)
        if (!state.undo(h.steps[i], false)) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!state.redo(h.steps[i], false)) return false;
    for (std::size_t i = n; i-- > h.index;)
        if (!state.undo(h.steps[i], false)) return false;
    return state.rules() == rules && sameApplication(snapshotOf(state), snapshot);
}

}  // namespace

RecoverySnapshot snapshotOf(const FormState& state) {
    RecoverySnapshot s;
    s.scheme = state.scheme();
    s.selection = state.selection();
    for (const auto& f : fields()) {
        const std::size_t i = controlIndex(f.control);
        s.texts[i] = state.text(f.control);
        s.required[i] = state.required(f.control);
        s.readOnly[i] = state.readOnly(f.control);
    }
    for (const auto& info : lists()) {
        const DetailList& list = state.list(info.id);
        RecoveryList& l = s.lists[static_cast<std::size_t>(info.id)];
        l.rows.reserve(list.dataRowCount());
        for (std::size_t r = 1; r <= list.dataRowCount(); ++r) l.rows.push_back(list.heldRow(r));
        l.entry = list.row(list.entryRow());
        l.currentRow = list.currentRow();
        l.currentColumn = list.currentColumn();
    }
    for (const auto& p : pages()) s.shown[pageIndex(p.page)] = state.pageShown(p.page);
    for (std::size_t i = 0; i < std::size(kPageControls); ++i)
        s.active[i] = state.activePage(kPageControls[i]);
    s.modeGroupShown = state.modeGroupShown();
    s.printFormEnabled = state.printFormEnabled();
    s.printAttachmentsEnabled = state.printAttachmentsEnabled();
    s.label15 = state.label15();
    s.label16 = state.label16();
    s.status = state.statusText();
    return s;
}

bool sameApplication(const RecoverySnapshot& a, const RecoverySnapshot& b) {
    if (a.scheme != b.scheme || a.selection != b.selection || a.texts != b.texts) return false;
    for (std::size_t i = 0; i < kListCount; ++i)
        if (a.lists[i].rows != b.lists[i].rows || a.lists[i].entry != b.lists[i].entry)
            return false;
    return true;
}

bool restoreRecovery(FormState& state, const RecoverySnapshot& snapshot,
                     FormState::ChangeHook rulesAfter, ChangeHistory* history) {
    if (snapshot.scheme != state.scheme()) return false;
    SilentUi ui;
    {
        const FormState fresh(state.scheme(), ui);
        if (!(snapshotOf(state) == snapshotOf(fresh))) return false;
    }
    const auto clicks = selectionClicks(snapshot);
    if (!clicks) return false;
    {
        FormState trial(state.scheme(), ui);
        replay(trial, snapshot, *clicks);
        if (ui.shown != 0 || !(snapshotOf(trial) == snapshot)) return false;
        if (history && !historyFits(trial, *history, snapshot)) *history = {};
    }
    state.setChangeHook({});
    replay(state, snapshot, *clicks);
    state.setChangeHook(std::move(rulesAfter));
    return true;
}

// ---- The file -----------------------------------------------------------------------------

std::filesystem::path recoveryFile(Scheme scheme) {
    return settingsDirectory() / (std::string(ProgID(scheme)) + ".recovery");
}

std::string newRecoveryOwner() {
    std::random_device random;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
        token += part;
    }
    return token;
}

void writeRecoveryFile(const std::filesystem::path& file, const RecoverySnapshot& snapshot,
                       std::string_view owner, const ChangeHistory& history) {
    // A whole unsaved application: the user's alone, as is the folder when we make it.
    if (file.has_parent_path()) makePrivateFolder(file.parent_path(), false);
    replaceFile(file, recoveryText(snapshot, owner, history), {.privateToUser = true});
}

RecoveryRead readRecoveryFile(const std::filesystem::path& file, Scheme scheme) {
    RecoveryRead result;
    std::optional<std::string> content;
    try {
        content = readWholeFile(file);
    } catch (const FileError& e) {
        result.found = RecoveryFound::Damaged;
        result.problem = e.what();
        return result;
    }
    if (!content) return result;
    RecoveryParse parsed = parseRecovery(*content, scheme);
    result.owner = std::move(parsed.owner);
    if (!parsed.snapshot) {
        result.found = RecoveryFound::Damaged;
        result.problem = parsed.line > 0
                             ? "第 " + std::to_string(parsed.line) + " 行：" + parsed.problem
                             : parsed.problem;
        return result;
    }
    result.found = RecoveryFound::Ready;
    result.snapshot = std::move(parsed.snapshot);
    result.history = std::move(parsed.history);
    return result;
}

std::optional<std::string> recoveryFileOwner(const std::filesystem::path& file) {
    std::optional<std::string> content;
    try {
        content = readWholeFile(file);
    } catch (const FileError&) {
        return std::nullopt;
    }
    if (!content) return std::nullopt;
    // The header alone: the checksum is for reading the file back, not for telling whose it is.
    constexpr std::string_view header = "ZULI-RECOVERY 1\nowner ";
    if (content->compare(0, header.size(), header) != 0) return std::nullopt;
    const std::size_t end = content->find('\n', header.size());
    if (end == std::string::npos) return std::nullopt;
    return content->substr(header.size(), end - header.size());
}

std::optional<std::filesystem::path> setAsideRecoveryFile(const std::filesystem::path& file) {
    std::error_code ec;
    for (int n = 1; n < 100; ++n) {
        std::filesystem::path aside = file;
        aside += n == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(n);
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(file, aside, ec);
        if (!ec) return aside;
        break;
    }
    removeRecoveryFile(file);
    return std::nullopt;
}

void removeRecoveryFile(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

}  // namespace zuli::files
