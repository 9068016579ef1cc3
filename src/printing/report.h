#pragma once
// A template in use: the captions and font sizes its data labels were last given, and the
// entries of its list band. Filling sets captions; building pages reads them.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/template_def.h"

namespace zuli::printing {

class Report {
  public:
    // Every label starts with its template caption and size.
    explicit Report(const TemplateDef& definition);

    const TemplateDef& definition() const { return *definition_; }

    // Labels are named as in the template; an unknown name throws std::out_of_range.
    void setCaption(std::string_view label, std::string text);
    const std::string& caption(std::string_view label) const;
    void setFontSize(std::string_view label, double points);
    double fontSize(std::string_view label) const;

    // Names of every data label of the template, disabled ones included, in table order.
    std::vector<std::string_view> labelNames() const;

    // List templates: one band per entry, the entry printed by the template's list label.
    // Entries are given whole, or as a count and a source that makes entry i (0-based) when
    // it prints; a source reads the record it was made from, which must outlive the report's
    // use (a long list then never sits in memory twice).
    using EntrySource = std::function<std::string(std::size_t)>;
    void setListItems(std::vector<std::string> items);
    void setListSource(std::size_t count, EntrySource entry);
    std::size_t listCount() const { return listCount_; }
    std::string listItem(std::size_t i) const { return source_ ? source_(i) : listItems_.at(i); }
    std::vector<std::string> listItems() const;

  private:
    struct Label {
        const ItemDef* def;
        std::string caption;
        double points;
    };
    Label& find(std::string_view name);
    const Label& find(std::string_view name) const;

    const TemplateDef* definition_;
    std::vector<Label> labels_;
    std::vector<std::string> listItems_;
    EntrySource source_;
    std::size_t listCount_ = 0;
};

}  // namespace zuli::printing
