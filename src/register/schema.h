#pragma once
// The register's tables, created and upgraded by the program. The version is kept in the table
// register_meta; each step from one version to the next runs in one transaction.

#include <stdexcept>
#include <string_view>

#include "data/connection.h"

namespace zuli::reg {

inline constexpr int kSchemaVersion = 6;

// The channel a server announces a changed or deleted receipt on; the payload is the schema of
// its register, a full stop and its number.
inline constexpr std::string_view kChangeChannel = "zuli_receipt";

// A database this program cannot use: made by a newer program, or not a register at all.
class SchemaError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The version the database holds; 0 for a database without the register's tables. Whether
// they are there is read from the database's catalogue, which every user may read.
int schemaVersion(data::Connection& db);

// Brings the database to `target` (default: this program's version), step by step. Each step
// holds the schema lock (SQLite: the write lock; PostgreSQL: an advisory lock) and reads the
// version again once it holds it, so programs that open a new register at once create it once.
// Throws SchemaError for a database of a newer version or a user who may not change the
// tables, data::DbError when a step fails (that step is rolled back; the ones before it stay).
void upgradeSchema(data::Connection& db, int target = kSchemaVersion);

// What opening the register does: the upgrade, then, on a server, a check that the user holds
// what its role needs on every table (SchemaError names what it lacks).
void openSchema(data::Connection& db);

}  // namespace zuli::reg
