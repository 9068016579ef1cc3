#pragma once
// qmrtool applicant: the institution issues, lists, locks and unlocks the accounts applicants
// hand in online with (add, list, lock, unlock, on the register's database); the applicant
// activates one through the service (activate, in the intake module).

#include <ostream>
#include <string>
#include <vector>

namespace zuli::cli {

#define QMRTOOL_APPLICANT_USAGE                                                 \
    "       qmrtool applicant add|lock|unlock TAXNO [--db DB]\n"                \
    "       qmrtool applicant list [--db DB]\n"                                 \
    "       qmrtool applicant activate --url URL --account TAXNO --code CODE\n" \
    "                                  [--cacert PEM]\n"
#define QMRTOOL_APPLICANT_HELP                                                                     \
    "applicant add issues an account for online submission to the 統一編號 TAXNO and prints\n" \
    "         its one-time activation code alone on a line (again for an account not yet\n"        \
    "         activated: a new code, the old one no longer works). lock and unlock stop and\n"     \
    "         allow its logons (a lock ends its sessions); list prints each account, whether\n"    \
    "         it is activated and locked. activate sets the account's password with the code\n"    \
    "         through the service at URL (the password from the terminal, twice, or the\n"         \
    "         first line of standard input). Exit 0 done, 1 refused, 2 bad command line or\n"      \
    "         error.\n"

// The arguments after "applicant" (add, list, lock, unlock).
int applicantCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zuli::cli
