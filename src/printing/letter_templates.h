#pragma once
// The single-page templates of the attachments job and of conversions: the two document
// checklists, the declarations, the customs-clearance authorisation letter and the transfer
// agreement; and the approval page that follows the lists of an application-form job.

#include <span>

#include "printing/template_def.h"

namespace zuli::printing {

extern const TemplateDef Tqmr1121_r01;  // checklist, commodity scheme
extern const TemplateDef Tqmr1121_r03;  // internal-control declaration
extern const TemplateDef Tqmr1121_r04;  // declaration of conformity to type, commodity scheme
extern const TemplateDef Tqmr1121_r05;  // customs-clearance authorisation letter
extern const TemplateDef Tqmr1121_r06;  // transfer agreement
extern const TemplateDef Tqmr1121_rV1;  // checklist, voluntary scheme
extern const TemplateDef Tqmr1121_rV4;  // declaration of conformity to type, voluntary scheme
// The approval reason with its contact, under a title in the forms' style; a list band of one
// reason line per entry, so a long reason runs on to further pages under the same title.
extern const TemplateDef approvalTemplate;

// The templates above, in that order.
std::span<const TemplateDef* const> letterTemplates();

}  // namespace zuli::printing
