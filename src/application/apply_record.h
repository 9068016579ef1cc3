#pragma once
// The content of one application: the scalar fields by section and key, the eight row lists,
// the kind and mode selections and the accepting institution. A plain value: the window, the
// file format, the checks and the printing all read and write this.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "application/detail_list.h"
#include "application/fields.h"
#include "application/scheme.h"

namespace zuli::application {

// RadioButton1 "新申請案", RadioButton2 "變更申請案", RadioButton3 "證書轉換申請案".
enum class KindButton { RadioButton1, RadioButton2, RadioButton3 };

// The selections of page "一、申請類別". The sub-kind group keeps its item whichever button
// is selected, and the mode group keeps its item while hidden.
struct KindSelection {
    KindButton button = KindButton::RadioButton1;
    int subKind = 0;    // RadioGroup1 item, -1 for none
    int modeIndex = 0;  // RadioGroup2 item, -1 for none
    friend bool operator==(const KindSelection&, const KindSelection&) = default;
};

// `ApplyKind` 0..7 from the selection: 1 new, 2/3/6/7/4 by sub-kind item 0..4, 5 conversion,
// 0 for RadioButton2 without an item.
int applyKindOf(const KindSelection& selection);
// The button and sub-kind item of a kind 1..7; none for other numbers. Kinds 1 and 5 name
// only the button (the sub-kind item stays as it is).
struct KindChoice {
    KindButton button;
    std::optional<int> subKind;
};
std::optional<KindChoice> choiceOfKind(int applyKind);

class ApplyRecord {
  public:
    // The empty record of the scheme: all texts empty, lists empty, `APPLY_NO` the prefix and
    // blanks, kind 1, mode 1, no institution.
    explicit ApplyRecord(Scheme scheme);

    Scheme scheme() const { return scheme_; }

    // Stored scalar fields (isRecordField); other controls throw std::out_of_range.
    const std::string& text(Control field) const;
    void setText(Control field, std::string value);

    DetailList& list(ListId id) { return lists_[static_cast<std::size_t>(id)]; }
    const DetailList& list(ListId id) const { return lists_[static_cast<std::size_t>(id)]; }

    KindSelection selection;
    int ApplyKind() const { return applyKindOf(selection); }
    int module() const { return selection.modeIndex + 1; }  // PRODUCET_DATA.MODULE
    // The number of the application that a change application (RadioButton2) changes, trimmed,
    // as the file stores it; empty for the other kinds, whose field holds only the prefix.
    std::string changedApplyNo() const;

    // Access by section and key: the scalar texts, KIND and MODULE (read only, as decimal
    // text), and TO_ORG under an empty section. Unknown keys give none / false.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    bool setValue(std::string_view section, std::string_view key, std::string value);

  private:
    Scheme scheme_;
    std::array<std::string, kControlCount> texts_;
    std::array<DetailList, kListCount> lists_;
};

}  // namespace zuli::application
