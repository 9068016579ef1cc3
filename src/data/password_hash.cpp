/*
 * Turns passwords into self-describing hash texts, checks a password against such a text, tells
 * when a stored text is due for replacement, and clears secrets from memory. Each function that
 * hashes or reads a hash starts libsodium first, so callers need no set-up of their own.
 */
#include "data/password_hash.h"

#include <sodium.h>

#include <stdexcept>

namespace zuli::data {

namespace {

void startSodium() {
    // The static runs sodium_init once, even with several threads; a failure is remembered, so
    // later calls throw too.
    static const bool started = sodium_init() >= 0;
    if (!started) throw std::runtime_error("libsodium could not start");
}

}  // namespace

std::string HashPassword(std::string_view password, HashCost cost) {
    startSodium();
    const bool minimal = cost == HashCost::Minimal;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(
            out, password.data(), password.size(),
            minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
            minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

bool VerifyPassword(std::string_view hash, std::string_view password) {
    startSodium();
    // The stored text must be a terminated C string shorter than the buffer libsodium expects.
    if (hash.size() >= crypto_pwhash_STRBYTES || hash.find('\0') != std::string_view::npos)
        return false;
    const std::string stored(hash);
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

bool NeedsRehash(std::string_view hash) {
    startSodium();
    if (hash.size() >= crypto_pwhash_STRBYTES || hash.find('\0') != std::string_view::npos)
        return true;
    const std::string stored(hash);
    // A text libsodium cannot parse gives -1, so it counts as due for a new hash as well.
    return crypto_pwhash_str_needs_rehash(stored.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

void WipeSecret(std::string& secret) {
    // sodium_memzero is not optimised away, as a plain fill before clear() could be.
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace zuli::data
