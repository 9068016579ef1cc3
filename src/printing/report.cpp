/*
 * Holds the changeable state of one template in use: its own caption and size for each label, and
 * a list kept either as stored entries or as a count with a callback. Setters change these copies
 * and leave the template tables alone. The definition is kept by pointer, so it must outlive the
 * report.
 */
#include "printing/report.h"

#include <stdexcept>

namespace zuli::printing {

Report::Report(const TemplateDef& definition) : definition_(&definition) {
    for (const BandDef& band : definition.bands)
        for (const ItemDef& item : band.items)
            if (item.isLabel())
                labels_.push_back({&item, std::string(item.caption), item.font.points});
}

// Searches in table order, so the first label wins if a name occurs twice.
const Report::Label& Report::find(std::string_view name) const {
    for (const Label& l : labels_)
        if (l.def->name == name) return l;
    throw std::out_of_range("no data label " + std::string(name) + " in " +
                            std::string(definition_->name));
}

Report::Label& Report::find(std::string_view name) {
    // Casting const away is valid because this overload runs only on a non-const report.
    return const_cast<Label&>(static_cast<const Report&>(*this).find(name));
}

void Report::setCaption(std::string_view label, std::string text) {
    find(label).caption = std::move(text);
}

const std::string& Report::caption(std::string_view label) const { return find(label).caption; }

void Report::setFontSize(std::string_view label, double points) { find(label).points = points; }

double Report::fontSize(std::string_view label) const { return find(label).points; }

std::vector<std::string_view> Report::labelNames() const {
    std::vector<std::string_view> names;
    names.reserve(labels_.size());
    for (const Label& l : labels_) names.push_back(l.def->name);
    return names;
}

void Report::setListItems(std::vector<std::string> items) {
    listItems_ = std::move(items);
    listCount_ = listItems_.size();
    // listItem() prefers a source whenever one is set, so an old one must go or it would hide the
    // new entries.
    source_ = nullptr;
}

void Report::setListSource(std::size_t count, EntrySource entry) {
    listItems_.clear();
    listCount_ = count;
    source_ = std::move(entry);
}

std::vector<std::string> Report::listItems() const {
    std::vector<std::string> out;
    out.reserve(listCount_);
    // With a source set, this calls it once per entry and holds the whole list in memory.
    for (std::size_t i = 0; i < listCount_; ++i) out.push_back(listItem(i));
    return out;
}

}  // namespace zuli::printing
