/*
 * Holds one application's texts, row lists and selections, and converts between the kind selection
 * and its number. Texts live in an array indexed by control, which can be reached by control or by
 * section and key. Kind and module are not stored but worked out from the selection at each
 * reading, so they cannot disagree with it.
 */
#include "application/apply_record.h"

#include <stdexcept>
#include <utility>

#include "application/lists.h"
#include "components/text.h"

namespace zuli::application {

namespace {

// ApplyKind of sub-kind items 0..4 under RadioButton2: the numbers are not in item order.
constexpr int kKindOfSubKind[] = {2, 3, 6, 7, 4};

// Expands to one DetailList per number from 0 to kListCount - 1, in that order. list() depends on
// this, since it uses the ListId value as the array index.
template <std::size_t... I>
std::array<DetailList, kListCount> makeLists(std::index_sequence<I...>) {
    return {DetailList(static_cast<ListId>(I))...};
}

}  // namespace

int applyKindOf(const KindSelection& selection) {
    switch (selection.button) {
        case KindButton::RadioButton1:
            return 1;
        case KindButton::RadioButton3:
            return 5;
        case KindButton::RadioButton2:
            // Item -1 (none) or anything past 4 gives 0 instead of reading outside the table.
            if (selection.subKind >= 0 && selection.subKind < 5)
                return kKindOfSubKind[selection.subKind];
            return 0;
    }
    return 0;
}

std::optional<KindChoice> choiceOfKind(int applyKind) {
    if (applyKind == 1) return KindChoice{KindButton::RadioButton1, std::nullopt};
    if (applyKind == 5) return KindChoice{KindButton::RadioButton3, std::nullopt};
    // Searches the table backwards: kind 6 stands at index 2, so it gives RadioButton2 with item
    // 2. Kinds 0 and 8 are not found and give none.
    for (int item = 0; item < 5; ++item)
        if (kKindOfSubKind[item] == applyKind) return KindChoice{KindButton::RadioButton2, item};
    return std::nullopt;
}

ApplyRecord::ApplyRecord(Scheme scheme)
    : scheme_(scheme), lists_(makeLists(std::make_index_sequence<kListCount>{})) {
    texts_[controlIndex(Control::MaskEdit2)] = emptyApplyNo(scheme);
    // Columns count from 1, and their headings depend on the scheme.
    for (auto& l : lists_)
        for (std::size_t c = 1; c <= l.columnCount(); ++c)
            l.setHeading(c, std::string(columnHeading(l.id(), c, scheme)));
}

const std::string& ApplyRecord::text(Control field) const {
    if (!isRecordField(field)) throw std::out_of_range("not a field of the record");
    return texts_[controlIndex(field)];
}

void ApplyRecord::setText(Control field, std::string value) {
    if (!isRecordField(field)) throw std::out_of_range("not a field of the record");
    texts_[controlIndex(field)] = std::move(value);
}

std::string ApplyRecord::changedApplyNo() const {
    if (selection.button != KindButton::RadioButton2) return {};
    return text::trim(text(Control::MaskEdit2));
}

std::optional<std::string> ApplyRecord::value(std::string_view section,
                                              std::string_view key) const {
    // These two come from the selection: modeIndex 0 reads as "1", and no mode (-1) as "0".
    if (section == "APPLY_KIND" && key == "KIND") return std::to_string(ApplyKind());
    if (section == "PRODUCET_DATA" && key == "MODULE") return std::to_string(module());
    if (const auto c = fieldByKey(section, key)) return texts_[controlIndex(*c)];
    return std::nullopt;
}

bool ApplyRecord::setValue(std::string_view section, std::string_view key, std::string value) {
    const auto c = fieldByKey(section, key);
    if (!c) return false;
    // Here fieldByKey() decides what may be written. The isRecordField() test of setText() is not
    // applied, and nothing is thrown for an unknown key.
    texts_[controlIndex(*c)] = std::move(value);
    return true;
}

}  // namespace zuli::application
