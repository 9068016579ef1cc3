/*
 * Parses one user-administration command, connects to the database it names and carries the action
 * out. userCommand checks the whole command line before it opens anything, then picks one of three
 * targets: a local file, a server given by URL or a server given by host. Each is wrapped as a
 * data::UserAdmin, so runAction and giveRole work alike on all of them; a separate connection
 * pointer is passed only for the URL target, where a role is made of grants. Bad command lines
 * return 2, refusals and database errors 1.
 */
#include "cli/user_command.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "data/errors.h"
#include "data/password_hash.h"
#include "data/postgres/pg_connection.h"
#include "data/postgres/pg_users.h"
#include "data/sqlite/sqlite_connection.h"
#include "data/user.h"
#include "data/user_admin.h"
#include "data/user_table.h"
#include "register/database.h"
#include "register/register_roles.h"
#include "register/register_tables.h"

namespace zuli::cli {

namespace {

struct UserOptions {
    std::string action;
    std::vector<std::string> names;  // NAME, and RIGHTS for grant
    // Exactly one of file, url and server is filled once the command line has been accepted;
    // database and admin go with server only.
    std::string file, url, server, database, admin;
    // Empty means not given, which differs from rights of 0. Once accepted, a role excludes both
    // rights and tables.
    std::optional<std::uint8_t> rights;
    std::optional<reg::Role> role;
    std::vector<std::string> tables;
};

// `positional` counts the words that are not options; the two flags say whether --rights and
// --table are accepted. grant has `rights` false because its RIGHTS is a positional word.
struct Action {
    std::string_view name;
    std::size_t positional;
    bool rights, tables;
};

constexpr Action kActions[] = {
    {"add", 1, true, true},      {"grant", 2, false, true}, {"passwd", 1, false, false},
    {"remove", 1, false, false}, {"list", 0, false, true},
};

// The offset skips the seven blanks that open the first usage line, since "usage: " takes up the
// same seven columns.
int usage(std::ostream& err, const std::string& problem) {
    err << "qmrtool user: " << problem << "\nusage: " << (QMRTOOL_USER_USAGE + 7);
    return 2;
}

// Echo off while the terminal reads a password; back on whichever way the read ends.
class NoEcho {
  public:
    NoEcho() : ok_(tcgetattr(STDIN_FILENO, &saved_) == 0) {
        if (!ok_) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~NoEcho() {
        if (ok_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }

  private:
    // Has to stay ahead of ok_: members are initialized in this order, and tcgetattr must write
    // here after the braces have cleared it.
    termios saved_{};
    bool ok_;
};

std::optional<std::string> readLine(std::istream& in) {
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The new password of NAME; none (with the reason on `err`) when there is none to take.
std::optional<std::string> readPassword(std::istream& in, std::ostream& err,
                                        const std::string& name) {
    // Both tests are needed: the caller may pass another stream while the process still has a
    // terminal, and std::cin may be a pipe or a file.
    const bool terminal = &in == &std::cin && isatty(STDIN_FILENO);
    if (!terminal) {
        auto line = readLine(in);
        if (!line || line->empty()) err << "qmrtool user: no password on standard input\n";
        return line && !line->empty() ? line : std::nullopt;
    }
    std::optional<std::string> first, second;
    {
        // Lives only as long as the two reads, so that the terminal echoes again before a verdict
        // is printed.
        const NoEcho quiet;
        err << "New password for " << name << ": " << std::flush;
        first = readLine(in);
        err << "\nAgain: " << std::flush;
        second = readLine(in);
        err << "\n";
    }
    std::optional<std::string> result;
    if (!first || first->empty())
        err << "qmrtool user: a password cannot be empty\n";
    else if (first != second)
        err << "qmrtool user: the two passwords differ\n";
    else
        result = *first;
    // The result is a copy, so both typed strings can be wiped whatever the outcome; the caller
    // wipes the result.
    if (first) data::WipeSecret(*first);
    if (second) data::WipeSecret(*second);
    return result;
}

bool isUrl(const std::string& db) {
    return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

// A new local database is made readable by its owner only before SQLite writes to it.
void createPrivately(const std::string& file) {
    // O_EXCL makes this fail on a file that exists, which keeps its contents and mode. The failure
    // is not reported here, because for an existing database it is the normal case.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

// --role: on a file the role's rights byte; on a server its grants on the register's tables.
int giveRole(const UserOptions& o, data::UserAdmin& users, data::Connection* server,
             std::istream& in, std::ostream& err, const std::string& name) {
    const std::uint8_t rights = reg::roleInfo(*o.role).rights;
    if (o.action == "add") {
        // Checked ahead of the prompt, so that nobody types a password for a name that is refused.
        data::CheckUserName(name);
        std::optional<std::string> password = readPassword(in, err, name);
        if (!password) return 1;
        try {
            users.Add(name, *password, server ? 0 : rights, {});
        } catch (...) {
            data::WipeSecret(*password);
            // Passed on after the wipe, so that userCommand can still report the error.
            throw;
        }
        data::WipeSecret(*password);
    } else if (!server) {
        users.Grant(name, rights, {});
    }
    if (!server) return 0;
    try {
        reg::grantRole(*server, name, *o.role);
    } catch (...) {
        // A new user without its role's rights is a user nobody meant to make.
        if (o.action == "add") users.Remove(name);
        // Reached for grant too, where the user existed before the command and is therefore not
        // removed.
        throw;
    }
    return 0;
}

// `server` is null for the --server target as well as for a file. That is enough, because only
// giveRole uses it and userCommand refuses --role together with --server.
int runAction(const UserOptions& o, data::UserAdmin& users, data::Connection* server,
              std::istream& in, std::ostream& out, std::ostream& err) {
    // list takes no name and leaves this empty.
    const std::string name = o.names.empty() ? "" : o.names[0];
    if (o.role) return giveRole(o, users, server, in, err, name);
    if (o.action == "add" || o.action == "passwd") {
        if (o.action == "add") data::CheckUserName(name);
        std::optional<std::string> password = readPassword(in, err, name);
        if (!password) return 1;
        try {
            // Without --rights a new user gets 0, no rights at all.
            if (o.action == "add")
                users.Add(name, *password, o.rights.value_or(0), o.tables);
            else
                users.SetPassword(name, *password);
        } catch (...) {
            data::WipeSecret(*password);
            throw;
        }
        data::WipeSecret(*password);
    } else if (o.action == "grant") {
        users.Grant(name, *o.rights, o.tables);
    } else if (o.action == "remove") {
        users.Remove(name);
    } else {
        for (const data::UserEntry& u : users.List(o.tables))
            out << u.name << '\t' << data::RightsLetters(u.rights) << '\n';
    }
    return 0;
}

}  // namespace

int userCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err) {
    if (args.empty()) return usage(err, "which action: add, grant, passwd, remove or list?");
    const Action* action = nullptr;
    for (const auto& a : kActions)
        if (a.name == args[0]) action = &a;
    if (!action) return usage(err, "unknown action \"" + args[0] + "\"");

    UserOptions o;
    o.action = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesRole = o.action == "add" || o.action == "grant";
        // An option the action does not take is left out here and so ends up as an unknown option
        // below: passwd with --table, for example.
        const bool takesValue = a == "--db" || a == "--server" || a == "--database" ||
                                a == "--admin" || (a == "--rights" && action->rights) ||
                                (a == "--role" && takesRole) || (a == "--table" && action->tables);
        if (takesValue) {
            if (i + 1 >= args.size()) return usage(err, a + " needs a value");
            const std::string& v = args[++i];
            // One option fills two fields by the look of its value. A repeated --db of the same
            // kind replaces the earlier one, while a file and a URL together are caught by the
            // count below.
            if (a == "--db") (isUrl(v) ? o.url : o.file) = v;
            if (a == "--role" && !(o.role = reg::roleByName(v)))
                return usage(err, "--role takes supervisor, clerk or viewer");
            if (a == "--server") o.server = v;
            if (a == "--database") o.database = v;
            if (a == "--admin") o.admin = v;
            if (a == "--table") o.tables.push_back(v);
            if (a == "--rights" && !(o.rights = data::ParseRights(v)))
                return usage(err, "bad rights \"" + v + "\"");
        } else if (a.starts_with("--")) {
            return usage(err, "unknown option " + a);
        } else {
            o.names.push_back(a);
        }
    }
    // grant takes RIGHTS or --role.
    const std::size_t positional = action->positional - (o.action == "grant" && o.role ? 1 : 0);
    // Has to come before the next test, which reads names[1].
    if (o.names.size() != positional) return usage(err, "wrong number of arguments");
    if (o.action == "grant" && !o.role && !(o.rights = data::ParseRights(o.names[1])))
        return usage(err, "bad rights \"" + o.names[1] + "\"");
    if (o.role && (o.rights || !o.tables.empty()))
        return usage(err, "--role gives the rights: no --rights or --table with it");
    // Each empty target adds 1, so a sum of 2 means exactly one was given. --db and --server
    // together give 1, none at all gives 3, and both are refused.
    if (o.file.empty() + o.url.empty() + o.server.empty() != 2)
        return usage(err, "name either --db FILE or --server HOST");
    if (o.server.empty() && !(o.database.empty() && o.admin.empty()))
        return usage(err, "--database and --admin go with --server");
    if (o.role && !o.server.empty())
        return usage(err, "--role goes with --db (a register file or a postgresql:// URL)");

    // A target that can't be parsed is answered as a bad command line with 2; the other two
    // handlers print their message and fall through to the 1 at the end.
    try {
        const data::TCustomUSER names;
        if (!o.file.empty()) {
            // Only add may start a new database. The other actions leave a mistyped path without a
            // file, and the open below is told not to create one either.
            if (o.action == "add") createPrivately(o.file);
            auto db =
                data::sqlite::SqliteConnection::open(o.file, {.readOnly = false, .create = false});
            // Declared after the connection it works on, so it is destroyed first.
            data::UserTable users(*db, names);
            return runAction(o, users, nullptr, in, out, err);
        }
        if (!o.url.empty()) {
            data::ServerParams params = reg::parseTarget(o.url).server;
            params.applicationName = "qmrtool";
            const auto db = data::postgres::PgConnection::connect(params);
            data::postgres::PgUserAdmin users(*db);
            UserOptions onRegister = o;
            // The register's own tables unless others are named.
            if (onRegister.tables.empty() && o.action == "list") onRegister.tables = {"receipt"};
            // The connection goes along a second time, as the plain pointer through which giveRole
            // grants the role.
            return runAction(onRegister, users, db.get(), in, out, err);
        }
        data::ServerParams params;
        params.dbname = o.database;
        params.user = o.admin;
        params.applicationName = "qmrtool";
        // HOST[:PORT] as in the server list; libpq takes it as separate settings.
        const auto db = data::postgres::hostConnector(params)(o.server);
        // PgUserAdmin needs the concrete connection type. The cast is to a reference, so a
        // different type would raise std::bad_cast and not yield null.
        data::postgres::PgUserAdmin users(dynamic_cast<data::postgres::PgConnection&>(*db));
        return runAction(o, users, nullptr, in, out, err);
    } catch (const reg::TargetError& e) {
        return usage(err, e.what());
    } catch (const data::UserAdminError& e) {
        err << "qmrtool user: " << e.what() << "\n";
    } catch (const data::DbError& e) {
        err << "qmrtool user: " << e.message() << (e.code().empty() ? "" : " (" + e.code() + ")")
            << "\n";
    }
    return 1;
}

}  // namespace zuli::cli
