#pragma once
// qmrtool user: the administrator's way to add, remove and empower the users of the data windows.
// Nothing else in the program creates a user.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace zuli::cli {

// Its lines in the tool's usage text, as literals so that the text takes them in place.
#define QMRTOOL_USER_USAGE                                                                    \
    "       qmrtool user add NAME DB [--role ROLE | --rights RIGHTS [--table TABLE]...]\n"    \
    "       qmrtool user grant NAME (--role ROLE | RIGHTS [--table TABLE]...) DB\n"           \
    "       qmrtool user passwd NAME DB\n"                                                    \
    "       qmrtool user remove NAME DB\n"                                                    \
    "       qmrtool user list DB [--table TABLE]...\n"                                        \
    "         where DB is --db FILE, --db postgresql://[USER@][HOST][:PORT][/DATABASE], or\n" \
    "         --server HOST[:PORT] [--database NAME] [--admin ROLE]\n"
#define QMRTOOL_USER_HELP                                                                       \
    "user     administers the users of the data windows. With --db FILE, a local database\n"    \
    "         (the register's file, or one created by add, readable by its owner only): each\n" \
    "         user is a row of its table USERS with an Argon2id hash of the password and the\n" \
    "         rights. On a server (--db URL or --server) each user is a login role, and its\n"  \
    "         rights are its grants: --role supervisor, clerk or viewer grants exactly what\n"  \
    "         that role of the intake register needs on each of its tables (the history\n"      \
    "         insert-only, the stored files never changed); --rights grants those rights on\n"  \
    "         every --table (query SELECT, add INSERT, modify UPDATE, delete DELETE). The\n"    \
    "         administrator's own password comes from PGPASSWORD or ~/.pgpass. RIGHTS: 0 to\n"  \
    "         15, the letters of amdq (add, modify, delete, query) or none; a new user has\n"   \
    "         none unless --role or --rights says. A password is read from the terminal\n"      \
    "         without echo, twice, or else as the first line of standard input; never from\n"   \
    "         the command line. list prints each user and its rights. Exit 0 done,\n"           \
    "         1 refused, 2 bad command line.\n"

// The arguments after "user". A password is read from `in`: without echo when it is the
// terminal's standard input, else its first line.
int userCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err);

}  // namespace zuli::cli
