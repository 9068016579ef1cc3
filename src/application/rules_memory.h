#pragma once
// The applicant memory as the field rules see it: typing a remembered uniform business number
// fills the applicant's particulars. The application-file layer keeps the memory itself.

#include <optional>
#include <string>
#include <string_view>

namespace zuli::application {

// One remembered applicant, by the memory's keys.
struct ApplicantParticulars {
    std::string Company;  // Edit1
    std::string Address;  // Edit2
    std::string Name;     // Edit3
    std::string Regno;    // Edit41
    std::string Officer;  // Edit4
    std::string Tel;      // Edit5
    std::string Fax;      // Edit6
    std::string Email;    // Edit7
};

class ApplicantMemory {
  public:
    virtual ~ApplicantMemory() = default;
    // The first entry whose number equals regno exactly (case and blanks count); none when no
    // entry has it. An unreadable memory throws std::exception with the message to show.
    virtual std::optional<ApplicantParticulars> recall(std::string_view regno) = 0;
};

}  // namespace zuli::application
