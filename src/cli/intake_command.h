#pragma once
// qmrtool submit, status and applicant activate: an applicant hands in and follows files
// through the submission service (the intake client, libcurl).

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace zuli::cli {

#define QMRTOOL_INTAKE_USAGE                                                   \
    "       qmrtool submit FILE... --url URL --account TAXNO [--cacert PEM]\n" \
    "                      [--scheme QMR1121|QMR1122]\n"                       \
    "       qmrtool status [RECEIPT] --url URL --account TAXNO [--cacert PEM]\n"
#define QMRTOOL_INTAKE_HELP                                                                   \
    "submit   hands the files in to the submission service at URL under the account TAXNO\n"  \
    "         (its password from the terminal without echo, or the first line of standard\n"  \
    "         input): one line per file with its receipt number (the first one when the\n"    \
    "         same file was received before) or why it was refused. Exit 0 all received, 1\n" \
    "         some refused, 2 bad command line, logon refused or the service not reached.\n"  \
    "status   one line per receipt of the account with its state; with RECEIPT that one,\n"   \
    "         its history and the notes for the applicant. PEM names the certificate\n"       \
    "         authority that the service's certificate must come from (else the system's).\n"

// The command's name, then its arguments ("applicant" takes "activate" after it).
int intakeCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                  std::ostream& err);

}  // namespace zuli::cli
