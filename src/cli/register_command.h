/*
 * Gives the tool its intake register commands: the usage and help wording as string-literal
 * macros, and one entry point for each command word. Each entry point takes the words after its
 * command, has one stream for output and one for errors, and returns an int, which the help text
 * lists as the exit code. The help text and the return values have to be changed together.
 */
#pragma once
// qmrtool register, import and export: the intake register from the command line.

#include <ostream>
#include <string>
#include <vector>

namespace zuli::cli {

// Plain literals side by side, with no commas, so that the compiler joins them to the literals
// next to the macro. A backslash has to end each line but the last.
#define QMRTOOL_REGISTER_USAGE                       \
    "       qmrtool register init [--db DB]\n"       \
    "       qmrtool import [--db DB] [--] FILE...\n" \
    "       qmrtool export RECEIPT -o FILE [--db DB]\n"
#define QMRTOOL_REGISTER_HELP                                                                     \
    "register init creates the intake register's tables in DB, or upgrades them, and\n"           \
    "         says which version they are at; on a server every user's role is granted\n"         \
    "         again over what an upgrade added. Exit 0 done, 2 database error.\n"                 \
    "import   receives application files into the intake register: each is read and checked\n"    \
    "         as the window does, and one line per file says its receipt number (with the\n"      \
    "         check's first failure when it failed) or why it was refused. \"--\" ends the\n"     \
    "         options. Exit 0 all went in, 1 some were refused, 2 bad command line or database\n" \
    "         error (nothing went in, or, when the database's answer to the commit was lost,\n"   \
    "         unknown: importing the same files again is safe).\n"                                \
    "export   writes the file stored under RECEIPT, byte for byte, to FILE (\"-\": standard\n"    \
    "         output). Exit 0 written, 1 no such receipt, 2 bad command line, database error\n"   \
    "         or FILE not written, 3 the stored file does not match its checksum.\n"              \
    "         DB is a SQLite file or postgresql://[USER@][HOST][:PORT][/DATABASE] (the\n"         \
    "         password from PGPASSWORD or ~/.pgpass; the database zuli when none is named);\n"    \
    "         without --db the register's own database: the servers of ZULICFG.ini, else\n"       \
    "         zuli.db in the settings folder.\n"

// The arguments after "register" / "import" / "export".
int registerCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int importCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Code 3 is kept apart from 1, no such receipt, so that a script can tell a damaged file from an
// absent one.
int exportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// export's exit code for a stored file that does not match its checksum.
inline constexpr int kExitDamaged = 3;

}  // namespace zuli::cli
