/*
 * Loads libcurl at run time and hands out one process-wide table of its functions. The first
 * libCurl() call fills the table through loadLibCurl under a lock; later calls return it without
 * locking.
 */
#include "intake/client/curl_library.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace zuli::intake::client {

namespace {

// The soname the headers are for; a libcurl of another major version is not taken.
constexpr const char* kLibrary = "libcurl.so.4";

LibCurl loadLibCurl() {
    // Kept loaded: libcurl and the TLS library behind it keep global state for the process.
    void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, and building a string from null is undefined, hence the library
        // name as a fallback.
        const char* why = dlerror();
        throw std::runtime_error(std::string("libcurl not available: ") + (why ? why : kLibrary));
    }
    LibCurl lib{};
    const auto load = [&](auto& function, const char* name) {
        // The cast takes its type from the member being filled, so each pointer gets the signature
        // in libcurl's header.
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (!function)
            throw std::runtime_error(std::string("libcurl ") + kLibrary + " has no " + name);
    };
    load(lib.global_init, "curl_global_init");
    load(lib.easy_init, "curl_easy_init");
    load(lib.easy_cleanup, "curl_easy_cleanup");
    load(lib.easy_reset, "curl_easy_reset");
    load(lib.easy_setopt, "curl_easy_setopt");
    load(lib.easy_perform, "curl_easy_perform");
    load(lib.easy_getinfo, "curl_easy_getinfo");
    load(lib.easy_strerror, "curl_easy_strerror");
    load(lib.easy_escape, "curl_easy_escape");
    load(lib.free, "curl_free");
    load(lib.slist_append, "curl_slist_append");
    load(lib.slist_free_all, "curl_slist_free_all");
    lib.global_init(CURL_GLOBAL_DEFAULT);
    return lib;
}

}  // namespace

const LibCurl& libCurl() {
    static LibCurl lib{};
    static std::atomic<bool> loaded{false};
    // The acquire load pairs with the release store below: a thread that sees true also sees every
    // pointer in the table.
    if (loaded.load(std::memory_order_acquire)) return lib;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // Another thread may have finished loading while this one waited for the lock.
    if (!loaded.load(std::memory_order_relaxed)) {
        // If loading throws, the flag stays false and the table is left unassigned, so the next
        // call starts afresh.
        lib = loadLibCurl();
        loaded.store(true, std::memory_order_release);
    }
    return lib;
}

}  // namespace zuli::intake::client
