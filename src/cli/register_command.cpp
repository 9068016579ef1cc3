#include "cli/register_command.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>

#include "data/errors.h"
#include "files/file_messages.h"
#include "files/platform_file.h"
#include "register/database.h"
#include "register/import.h"
#include "register/register.h"
#include "register/register_tables.h"
#include "register/schema.h"

namespace zuli::cli {

namespace {

int usage(std::ostream& err, const std::string& command, const std::string& problem) {
    err << "qmrtool " << command << ": " << problem << "\nusage: " << (QMRTOOL_REGISTER_USAGE + 7);
    return 2;
}

// The register of --db (or the default); none after the reason on err.
std::unique_ptr<reg::Register> openOrSay(const std::optional<std::string>& db,
                                         const std::string& command, std::ostream& err) {
    try {
        return reg::openRegister(db.value_or(""));
    } catch (const reg::TargetError& e) {
        usage(err, command, e.what());
    } catch (const data::DbError& e) {
        err << "qmrtool " << command << ": cannot open the register database: " << e.message()
            << "\n";
    } catch (const reg::SchemaError& e) {
        err << "qmrtool " << command << ": " << e.what() << "\n";
    }
    return nullptr;
}

// Reads "--db VALUE" at args[i]; false when it is not --db. `bad` when the value is missing.
bool readDb(const std::vector<std::string>& args, std::size_t& i, std::optional<std::string>& db,
            bool& bad) {
    if (args[i] != "--db") return false;
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        bad = true;
        return true;
    }
    db = args[++i];
    return true;
}

}  // namespace

int importCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> db;
    std::vector<std::filesystem::path> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool bad = false;
        if (readDb(args, i, db, bad)) {
            if (bad) return usage(err, "import", "--db takes a SQLite file or a postgresql:// URL");
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return usage(err, "import", "unknown option \"" + args[i] + "\"");
        } else {
            files.emplace_back(args[i]);
        }
    }
    if (files.empty()) return usage(err, "import", "no file to import");
    auto reg = openOrSay(db, "import", err);
    if (!reg) return 2;
    std::vector<reg::ImportOutcome> outcomes;
    try {
        outcomes = reg::importFiles(*reg, files);
    } catch (const data::EUserRole& e) {
        err << "qmrtool import: " << e.what() << "\n";
        return 2;
    } catch (const data::DbError& e) {
        err << "qmrtool import: database error, nothing was imported: " << e.message() << "\n";
        return 2;
    }
    bool refused = false;
    for (const auto& o : outcomes) {
        out << o.file.string() << ": ";
        if (!o.accepted()) {
            refused = true;
            out << "refused: " << o.refusal << "\n";
            continue;
        }
        out << o.receiptNo;
        if (o.checkFailure)
            out << " (" << reg::findState(reg::kStateIncomplete)->name << ": " << *o.checkFailure
                << ")";
        out << "\n";
    }
    return refused ? 1 : 0;
}

int exportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> db, target;
    std::vector<std::string> receipts;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool bad = false;
        if (readDb(args, i, db, bad)) {
            if (bad) return usage(err, "export", "--db takes a SQLite file or a postgresql:// URL");
        } else if (args[i] == "-o") {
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
    auto reg = openOrSay(db, "export", err);
    if (!reg) return 2;
    std::string bytes;
    try {
        bytes = reg->exportFile(receipts[0]);
    } catch (const reg::RegisterError& e) {
        err << "qmrtool export: " << e.what() << "\n";
        return 1;
    } catch (const data::DbError& e) {
        err << "qmrtool export: database error: " << e.message() << "\n";
        return 2;
    }
    if (*target == "-" || files::isStandardOutput(*target)) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return out.flush() ? 0 : 2;
    }
    try {
        files::replaceFile(*target, bytes);
    } catch (const std::exception& e) {
        err << files::messages::unableToWrite(*target, e.what()) << "\n";
        return 2;
    }
    return 0;
}

}  // namespace zuli::cli
