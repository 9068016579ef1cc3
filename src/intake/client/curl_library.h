#pragma once
// libcurl, loaded when the program first talks to the intake service: a program that never
// does (the applicant's window, mostly) does not load it, nor the twenty-odd libraries it
// brings (TLS, LDAP, SSH, Kerberos), at start. The members are libcurl's functions without
// their "curl_" (whose names libcurl's headers may take for macros).

#include <curl/curl.h>

namespace zuli::intake::client {

struct LibCurl {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_reset) easy_reset;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_easy_escape) easy_escape;
    decltype(&::curl_free) free;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// Loads the library on first use, and initialises it once; throws std::runtime_error naming
// what is missing (tried again on the next use: it may have been installed since).
const LibCurl& libCurl();

}  // namespace zuli::intake::client
