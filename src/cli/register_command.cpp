/*
 * Carries out the commands that work on the register database: register init creates or upgrades
 * it, import puts application files in, and export takes one file out by its receipt number. Each
 * command reads its own arguments first, then opens the database through a helper that prints the
 * reason and returns null on failure, then does its work. Exceptions from the database and the
 * register end here as a message on standard error and an exit code. Texts from outside go through
 * oneLine or escapedName on their way into the messages.
 */
#include "cli/register_command.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "cli/qmrtool.h"
#include "cli/tool_support.h"
#include "data/errors.h"
#include "files/file_messages.h"
#include "files/platform_file.h"
#include "register/database.h"
#include "register/import.h"
#include "register/register.h"
#include "register/register_roles.h"
#include "register/register_tables.h"
#include "register/schema.h"

namespace zuli::cli {

namespace {

// Names the command in front of the problem, prints the whole tool's usage after it, and returns 2
// so that callers can return its result directly.
int usage(std::ostream& err, const std::string& command, const std::string& problem) {
    err << "qmrtool " << command << ": " << oneLine(problem) << "\n" << usageText();
    return 2;
}

// The one line that says why the database failed the command.
std::string failure(const data::DbError& e, const std::string& doing) {
    // The caller's `doing` is a clause that brings its own comma. With ", nothing was imported"
    // the general case reads "database error, nothing was imported: ...", while a busy register
    // has it at the end of the line, after the bracket.
    if (e.kind() == data::ErrorKind::Busy)
        return "the register was busy: another program held it longer than the wait allows (" +
               oneLine(e.message()) + ")" + doing;
    if (e.kind() == data::ErrorKind::ReadOnly)
        return "the database takes no changes now (a standby server, or read-only)" + doing + ": " +
               oneLine(e.message());
    return "database error" + doing + ": " + oneLine(e.message());
}

// Why writing to standard output failed, for a command that checks it once at its end.
std::string outputProblem() { return errno ? std::strerror(errno) : "write error"; }

// The database of --db (or the default); none after the reason on err.
std::unique_ptr<data::ConnectionComponent> connectOrSay(const std::optional<std::string>& db,
                                                        const std::string& command,
                                                        std::ostream& err) {
    // Only connects; register init uses this because it reads and upgrades the schema itself,
    // where import and export go through openOrSay. Parsing the target stands inside the try, so a
    // malformed --db is answered with the usage text.
    try {
        return reg::connect(db ? reg::parseTarget(*db) : reg::defaultTarget());
    } catch (const reg::TargetError& e) {
        usage(err, command, e.what());
    } catch (const data::DbError& e) {
        err << "qmrtool " << command
            << ": cannot open the register database: " << oneLine(e.message()) << "\n";
    }
    return nullptr;
}

// The register of --db (or the default); none after the reason on err.
std::unique_ptr<reg::Register> openOrSay(const std::optional<std::string>& db,
                                         const std::string& command, bool create,
                                         std::ostream& err) {
    try {
        return reg::openRegister(db.value_or(""), create);
    } catch (const reg::TargetError& e) {
        usage(err, command, e.what());
    } catch (const data::DbError& e) {
        // A busy database gets the wording of failure(), since it was held by another program;
        // other errors are reported as a database that cannot be opened.
        if (e.kind() == data::ErrorKind::Busy)
            err << "qmrtool " << command << ": " << failure(e, "") << "\n";
        else
            err << "qmrtool " << command
                << ": cannot open the register database: " << oneLine(e.message()) << "\n";
    } catch (const reg::SchemaError& e) {
        err << "qmrtool " << command << ": " << oneLine(e.what()) << "\n";
    }
    return nullptr;
}

// Reads "--db VALUE" at args[i]; false when it is not --db. `bad` when the value is missing.
bool readDb(const std::vector<std::string>& args, std::size_t& i, std::optional<std::string>& db,
            bool& bad) {
    // True means the argument was --db, even when its value is missing, so a caller must look at
    // `bad` before going on. On success i is left on the value and the caller's ++i steps past it:
    // with "init --db x.db", i goes from 1 to 2 and the loop ends at 3. A repeated --db replaces
    // the earlier one.
    if (args[i] != "--db") return false;
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        bad = true;
        return true;
    }
    db = args[++i];
    return true;
}

constexpr const char* kDbTakes = "--db takes a SQLite file or a postgresql:// URL";

}  // namespace

// Connects, upgrades the schema, renews the users' grants and reports the result in one line.
// "init" is the one action, and it has to be the first argument.
int registerCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> db;
    if (args.empty() || args[0] != "init")
        return usage(err, "register",
                     args.empty() ? "which action? init" : "unknown action \"" + args[0] + "\"");
    for (std::size_t i = 1; i < args.size(); ++i) {
        bool bad = false;
        if (!readDb(args, i, db, bad))
            return usage(err, "register", "unknown argument \"" + args[i] + "\"");
        if (bad) return usage(err, "register", kDbTakes);
    }
    auto component = connectOrSay(db, "register", err);
    if (!component) return 2;
    data::Connection& c = *component->GetDataBase();
    int before = 0, regranted = 0;
    try {
        // Must be read before the upgrade, because the closing line is worded from it: 0 gives
        // "(created)", a lower version "(upgraded from N)", and the current one "(already)".
        before = reg::schemaVersion(c);
        reg::upgradeSchema(c);
        // The upgrade has already run outside this transaction, which covers the grants alone.
        // They are renewed on every init, also when the schema was current.
        data::Transaction t(c);
        regranted = reg::regrantRoles(c);
        t.commit();
    } catch (const data::DbError& e) {
        err << "qmrtool register: " << failure(e, "") << "\n";
        return 2;
    } catch (const reg::SchemaError& e) {
        err << "qmrtool register: " << oneLine(e.what()) << "\n";
        return 2;
    }
    // Parsing again outside the try relies on connectOrSay having accepted the same text above.
    const std::string where =
        db ? reg::parseTarget(*db).describe() : reg::defaultTarget().describe();
    out << escapedName(where) << ": the register is at version " << reg::kSchemaVersion
        << (before == 0                    ? " (created)"
            : before < reg::kSchemaVersion ? " (upgraded from " + std::to_string(before) + ")"
                                           : " (already)")
        << (regranted ? ", the grants of " + std::to_string(regranted) + " users renewed" : "")
        << "\n";
    // By now the schema and the grants are changed, so exit 2 from here does not mean that init
    // had no effect.
    if (!out.flush()) {
        err << "qmrtool register: cannot write to standard output: " << outputProblem() << "\n";
        return 2;
    }
    return 0;
}

// Exit 0 means every file was accepted, 1 that at least one was refused, and 2 that the command
// itself failed. Of three files with the second refused, all three get a line and the exit code is
// 1.
int importCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> db;
    std::vector<std::filesystem::path> files;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool bad = false;
        // After "--" each argument is a file, even "--db", a name starting with "-" or a second
        // "--".
        if (!options) {
            files.emplace_back(args[i]);
        } else if (args[i] == "--") {
            options = false;
        } else if (readDb(args, i, db, bad)) {
            if (bad) return usage(err, "import", kDbTakes);
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return usage(err, "import", "unknown option \"" + args[i] + "\"");
        } else {
            files.emplace_back(args[i]);
        }
    }
    // Checked before the register is opened, because import opens it with create set and a bad
    // command line should not leave a new database behind.
    if (files.empty()) return usage(err, "import", "no file to import");
    auto reg = openOrSay(db, "import", true, err);
    if (!reg) return 2;
    std::vector<reg::ImportOutcome> outcomes;
    try {
        outcomes = reg::importFiles(*reg, files);
    } catch (const data::EUserRole& e) {
        err << "qmrtool import: " << oneLine(e.what()) << "\n";
        return 2;
    } catch (const data::DbError& e) {
        // Kept apart from failure(), whose added ", nothing was imported" could be untrue when the
        // commit's answer is lost.
        if (e.kind() == data::ErrorKind::CommitUnknown)
            err << "qmrtool import: the database's answer to the commit was lost, so whether the "
                   "files went in is unknown; importing the same files again is safe (the files "
                   "already received are refused with their receipt numbers)\n";
        else
            err << "qmrtool import: " << failure(e, ", nothing was imported") << "\n";
        return 2;
    }
    bool refused = false;
    for (const auto& o : outcomes) {
        out << escapedName(o.file.string()) << ": ";
        if (!o.accepted()) {
            refused = true;
            out << "refused: " << oneLine(o.refusal) << "\n";
            continue;
        }
        out << o.receiptNo;
        // A file can be accepted and still fail the completeness check. It keeps its receipt
        // number, the state's name and the reason follow in brackets, and the exit code is not
        // affected.
        if (o.checkFailure)
            out << " (" << reg::findState(reg::kStateIncomplete)->name << ": "
                << oneLine(*o.checkFailure) << ")";
        out << "\n";
    }
    if (!out.flush()) {
        err << "qmrtool import: the import is done, but its lines could not be written to "
               "standard output: "
            << outputProblem() << "\n";
        return 2;
    }
    return refused ? 1 : 0;
}

// Fetches the stored file whole and then writes it to the -o target. The exit code tells the
// failures apart: kExitDamaged for a StoredFileError, 1 for another refusal by the register, 2 for
// the command line, the user's role, the database or the output.
int exportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> db, target;
    std::vector<std::string> receipts;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool bad = false;
        if (readDb(args, i, db, bad)) {
            if (bad) return usage(err, "export", kDbTakes);
        } else if (args[i] == "-o") {
            // The next argument is taken as it stands, even if it starts with "-", which is how
            // "-o -" reaches the standard output branch below.
            if (i + 1 >= args.size() || args[i + 1].empty())
                return usage(err, "export", "-o takes a file");
            target = args[++i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return usage(err, "export", "unknown option \"" + args[i] + "\"");
        } else {
            receipts.push_back(args[i]);
        }
    }
    if (receipts.size() != 1) return usage(err, "export", "export takes one receipt number");
    if (!target) return usage(err, "export", "-o FILE is missing");
    // Exporting reads: a register file that is not there is not made.
    auto reg = openOrSay(db, "export", false, err);
    if (!reg) return 2;
    std::string bytes;
    try {
        // All bytes are in memory before the target is touched, so a failed export leaves an
        // existing file as it was.
        bytes = reg->exportFile(receipts[0]);
    } catch (const reg::StoredFileError& e) {
        err << "qmrtool export: " << oneLine(e.what()) << "\n";
        return kExitDamaged;
    } catch (const reg::RegisterError& e) {
        err << "qmrtool export: " << oneLine(e.what()) << "\n";
        return 1;
    } catch (const data::EUserRole& e) {
        err << "qmrtool export: " << oneLine(e.what()) << "\n";
        return 2;
    } catch (const data::DbError& e) {
        err << "qmrtool export: " << failure(e, "") << "\n";
        return 2;
    }
    // A target that leads to standard output is written as a stream and flushed here, so that a
    // failed write is reported under this command's name.
    if (*target == "-" || files::isStandardOutput(*target)) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (out.flush()) return 0;
        err << "qmrtool export: cannot write to standard output: " << outputProblem() << "\n";
        return 2;
    }
    try {
        files::replaceFile(*target, bytes);
    } catch (const std::exception& e) {
        err << files::messages::unableToWrite(escapedName(*target), oneLine(e.what())) << "\n";
        return 2;
    }
    return 0;
}

}  // namespace zuli::cli
