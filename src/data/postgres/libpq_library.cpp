#include "data/postgres/libpq_library.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>
#include <type_traits>

#include "data/errors.h"

namespace zuli::data::postgres {

namespace {

// The soname the headers are for; a libpq of another major version is not taken.
constexpr const char* kLibrary = "libpq.so.5";

LibPq loadLibPq() {
    // Kept loaded: libpq registers exit handlers that must find their code in place.
    void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw DbError(
            ErrorKind::CantOpen,
            std::string("PostgreSQL client library not available: ") + (why ? why : kLibrary));
    }
    LibPq lib{};
    const auto load = [&](auto& function, const char* name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (!function)
            throw DbError(ErrorKind::CantOpen,
                          std::string("PostgreSQL client library ") + kLibrary + " has no " + name);
    };
    load(lib.PQbackendPID, "PQbackendPID");
    load(lib.PQclear, "PQclear");
    load(lib.PQcmdStatus, "PQcmdStatus");
    load(lib.PQcmdTuples, "PQcmdTuples");
    load(lib.PQconnectdbParams, "PQconnectdbParams");
    load(lib.PQconsumeInput, "PQconsumeInput");
    load(lib.PQconnectionNeedsPassword, "PQconnectionNeedsPassword");
    load(lib.PQencryptPasswordConn, "PQencryptPasswordConn");
    load(lib.PQerrorMessage, "PQerrorMessage");
    load(lib.PQescapeIdentifier, "PQescapeIdentifier");
    load(lib.PQescapeLiteral, "PQescapeLiteral");
    load(lib.PQexec, "PQexec");
    load(lib.PQexecParams, "PQexecParams");
    load(lib.PQexecPrepared, "PQexecPrepared");
    load(lib.PQfinish, "PQfinish");
    load(lib.PQfname, "PQfname");
    load(lib.PQfreemem, "PQfreemem");
    load(lib.PQftable, "PQftable");
    load(lib.PQftablecol, "PQftablecol");
    load(lib.PQftype, "PQftype");
    load(lib.PQgetResult, "PQgetResult");
    load(lib.PQgetisnull, "PQgetisnull");
    load(lib.PQgetlength, "PQgetlength");
    load(lib.PQgetvalue, "PQgetvalue");
    load(lib.PQhost, "PQhost");
    load(lib.PQnfields, "PQnfields");
    load(lib.PQnotifies, "PQnotifies");
    load(lib.PQntuples, "PQntuples");
    load(lib.PQparameterStatus, "PQparameterStatus");
    load(lib.PQprepare, "PQprepare");
    load(lib.PQputCopyData, "PQputCopyData");
    load(lib.PQputCopyEnd, "PQputCopyEnd");
    load(lib.PQresultErrorField, "PQresultErrorField");
    load(lib.PQresultErrorMessage, "PQresultErrorMessage");
    load(lib.PQresultStatus, "PQresultStatus");
    load(lib.PQsetNoticeProcessor, "PQsetNoticeProcessor");
    load(lib.PQstatus, "PQstatus");
    load(lib.PQtransactionStatus, "PQtransactionStatus");
    load(lib.PQuser, "PQuser");
    return lib;
}

}  // namespace

const LibPq& libPq() {
    static LibPq lib{};
    static std::atomic<bool> loaded{false};
    // Acquire pairs with the release store below: a thread that sees true also sees the filled
    // table.
    if (loaded.load(std::memory_order_acquire)) return lib;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // A failed load is tried again on the next use: the library may have been installed since.
    if (!loaded.load(std::memory_order_relaxed)) {
        // If this throws, the flag stays false and the guard frees the mutex.
        lib = loadLibPq();
        loaded.store(true, std::memory_order_release);
    }
    return lib;
}

}  // namespace zuli::data::postgres
