/*
 * Declares the two commands and keeps their usage and help lines beside them as macros. Output
 * goes to the streams passed in and the return value is the exit code, so the caller decides where
 * the text lands.
 */
#pragma once
// qmrtool import and export: the intake register from the command line.

#include <ostream>
#include <string>
#include <vector>

namespace zuli::cli {

// The seven leading spaces are relied on by usage() in register_command.cpp, which skips them and
// writes "usage: " in their place.
#define QMRTOOL_REGISTER_USAGE                  \
    "       qmrtool import FILE... [--db DB]\n" \
    "       qmrtool export RECEIPT -o FILE [--db DB]\n"
// The exit codes promised here are the ones importCommand and exportCommand return, so a change
// there must be made in this text too.
#define QMRTOOL_REGISTER_HELP                                                                     \
    "import   receives application files into the intake register: each is read and checked\n"    \
    "         as the window does, and one line per file says its receipt number (with the\n"      \
    "         check's first failure when it failed) or why it was refused. Exit 0 all went in,\n" \
    "         1 some were refused, 2 bad command line or database error.\n"                       \
    "export   writes the file stored under RECEIPT, byte for byte, to FILE (\"-\": standard\n"    \
    "         output). Exit 0 written, 1 no such receipt, 2 bad command line, database error\n"   \
    "         or FILE not written.\n"                                                             \
    "         DB is a SQLite file or postgresql://[USER@][HOST][:PORT][/DATABASE] (the\n"         \
    "         password from PGPASSWORD or ~/.pgpass); without --db the register's own\n"          \
    "         database: the servers of ZULICFG.ini, else zuli.db in the settings folder.\n"

// The arguments after "import" / "export".
int importCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int exportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zuli::cli
