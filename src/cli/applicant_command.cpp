/*
 * Runs one account action on the register's database and turns its outcome into an exit code. The
 * arguments are sorted into an action, an optional database target and names, and are checked
 * before the register is opened. Results go to out and messages to err; lock and unlock print
 * nothing on success.
 */
#include "cli/applicant_command.h"

#include <memory>
#include <optional>

#include "data/errors.h"
#include "register/accounts.h"
#include "register/database.h"
#include "register/register.h"
#include "register/schema.h"

namespace zuli::cli {

namespace {

// The 7 skips the blanks that indent the macro's first line, so that line follows "usage: "
// directly while the later lines keep their indent.
int usage(std::ostream& err, const std::string& problem) {
    err << "qmrtool applicant: " << problem << "\nusage: " << (QMRTOOL_APPLICANT_USAGE + 7);
    return 2;
}

}  // namespace

int applicantCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usage(err, "which action: add, list, lock, unlock or activate?");
    const std::string& action = args[0];
    if (action != "add" && action != "list" && action != "lock" && action != "unlock")
        return usage(err, "unknown action \"" + action + "\"");
    std::optional<std::string> db;
    std::vector<std::string> names;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--db") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return usage(err, "--db takes a SQLite file or a postgresql:// URL");
            db = args[++i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return usage(err, "unknown option \"" + args[i] + "\"");
        } else {
            names.push_back(args[i]);
        }
    }
    if (names.size() != (action == "list" ? 0u : 1u))
        return usage(err, "wrong number of arguments");
    std::unique_ptr<reg::Register> r;
    try {
        // An empty value after --db was refused above, so the empty text here means that the
        // option was not given.
        r = reg::openRegister(db.value_or(""));
        data::Connection& c = r->db();
        if (action == "add") {
            out << reg::addApplicant(c, names[0], reg::unixNow()) << "\n";
        } else if (action == "list") {
            for (const reg::AccountInfo& a : reg::listApplicants(c))
                out << a.account << '\t' << (a.activated ? "activated" : "not activated")
                    << (a.locked ? "\tlocked" : "") << '\n';
        } else {
            // Just lock and unlock get this far, so comparing with "lock" gives the wanted state:
            // true for lock, false for unlock.
            reg::setApplicantLocked(c, names[0], action == "lock", r->actor());
        }
    } catch (const reg::TargetError& e) {
        return usage(err, e.what());
    } catch (const reg::AccountError& e) {
        err << "qmrtool applicant: " << e.what() << "\n";
        return 1;
    } catch (const data::DbError& e) {
        err << "qmrtool applicant: database error: " << e.message() << "\n";
        return 2;
    } catch (const reg::SchemaError& e) {
        err << "qmrtool applicant: " << e.what() << "\n";
        return 2;
    }
    return 0;
}

}  // namespace zuli::cli
