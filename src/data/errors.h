#pragma once
// Errors of the data layer. A database's refusal keeps its code: the SQLSTATE for PostgreSQL,
// the extended result code in decimal for SQLite, so the messages can name it.

#include <stdexcept>
#include <string>

namespace zuli::data {

enum class ErrorKind {
    Other,
    DuplicateKey,  // unique or primary key violated
    NotNull,
    ForeignKey,
    Permission,  // the role may not do this (PostgreSQL 42501)
    ReadOnly,    // the connection or file is read-only
    CantOpen,    // missing file, unreachable server
    NoDatabase,  // the server answered but has no database of that name (3D000)
    NotADatabase,
    AuthFailed,      // wrong user or password: the next host is not tried
    ConnectionLost,  // the connection broke during a statement
    CommitUnknown,   // COMMIT sent, connection gone: the outcome is not known
    Conflict,        // another user changed or deleted the row first
    Busy,            // another writer held the database longer than the wait allows
    Syntax,
};

class DbError : public std::runtime_error {
  public:
    DbError(ErrorKind kind, std::string message, std::string code = {})
        : std::runtime_error(message),
          kind_(kind),
          message_(std::move(message)),
          code_(std::move(code)) {}
    ErrorKind kind() const { return kind_; }
    const std::string& message() const { return message_; }  // the database's primary text
    const std::string& code() const { return code_; }        // SQLSTATE or extended code

  private:
    ErrorKind kind_;
    std::string message_;
    std::string code_;
};

// A missing right of the user's role; the text is the message shown.
class EUserRole : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A save that the database refused: the record messages were already reported.
class ApplyError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace zuli::data
