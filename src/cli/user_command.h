#pragma once
// qmrtool user: the administrator's way to add, remove and empower the users of the data windows.
// Nothing else in the program creates a user.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace zuli::cli {

// Its lines in the tool's usage text, as literals so that the text takes them in place.
#define QMRTOOL_USER_USAGE                                                   \
    "       qmrtool user add NAME DB [--rights RIGHTS] [--table TABLE]...\n" \
    "       qmrtool user grant NAME RIGHTS DB [--table TABLE]...\n"          \
    "       qmrtool user passwd NAME DB\n"                                   \
    "       qmrtool user remove NAME DB\n"                                   \
    "       qmrtool user list DB [--table TABLE]...\n"                       \
    "         where DB is --db FILE, or --server HOST[:PORT] [--database NAME] [--admin ROLE]\n"
#define QMRTOOL_USER_HELP                                                                        \
    "user     administers the users of the data windows. With --db, FILE is a local database\n"  \
    "         (created by add, readable by its owner only): each user is a row of its table\n"   \
    "         USERS with an Argon2id hash of the password and the rights. With --server, each\n" \
    "         user is a login role of that PostgreSQL server, and its rights are its grants\n"   \
    "         on every --table (query SELECT, add INSERT, modify UPDATE, delete DELETE);\n"      \
    "         ROLE's own password comes from PGPASSWORD or ~/.pgpass. RIGHTS: 0 to 15, the\n"    \
    "         letters of amdq (add, modify, delete, query) or none; a new user has none\n"       \
    "         unless --rights says. A password is read from the terminal without echo,\n"        \
    "         twice, or else as the first line of standard input; never from the command\n"      \
    "         line. list prints each user and its rights. Exit 0 done, 1 refused, 2 bad\n"       \
    "         command line.\n"

// The arguments after "user". A password is read from `in`: without echo when it is the
// terminal's standard input, else its first line.
int userCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err);

}  // namespace zuli::cli
