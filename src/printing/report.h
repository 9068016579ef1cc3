#pragma once
// A template in use: the captions and font sizes its data labels were last given, and the
// entries of its list band. Filling sets captions; building pages reads them.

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
    void setListItems(std::vector<std::string> items) { listItems_ = std::move(items); }
    const std::vector<std::string>& listItems() const { return listItems_; }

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
};

}  // namespace zuli::printing
