/*
 * Hashes and checks passwords with libsodium's Argon2id text format, which carries salt and cost
 * inside the hash, so one stored string is enough to verify. Each function that hashes, checks or
 * reads a hash first runs startSodium. UnmatchableHash gives a text of the same form that belongs
 * to no known password.
 */
#include "data/password_hash.h"

#include <sodium.h>

#include <stdexcept>
#include <string>

namespace zuli::data {

namespace {

void startSodium() {
    // The static is set once, even with several threads; after a failed start each later call
    // throws too.
    static const bool started = sodium_init() >= 0;
    if (!started) throw std::runtime_error("libsodium could not start");
}

}  // namespace

std::string HashPassword(std::string_view password, HashCost cost) {
    startSodium();
    const bool minimal = cost == HashCost::Minimal;
    char out[crypto_pwhash_STRBYTES];
    // The salt is random, so the same password gives a different text each time. Compare with
    // VerifyPassword, not by equality.
    if (crypto_pwhash_str(
            out, password.data(), password.size(),
            minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
            minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return out;
}

std::string UnmatchableHash() {
    startSodium();
    unsigned char salt[crypto_pwhash_SALTBYTES], digest[32];
    randombytes_buf(salt, sizeof salt);
    randombytes_buf(digest, sizeof digest);
    const auto base64 = [](const unsigned char* bytes, std::size_t n) {
        std::string out(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL_NO_PADDING),
                        '\0');
        sodium_bin2base64(out.data(), out.size(), bytes, n,
                          sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
        // The encoded length counts the terminating zero: 16 salt bytes need 23 characters, 22 of
        // them text. Left in, that zero would make VerifyPassword return false before hashing.
        out.resize(std::char_traits<char>::length(out.c_str()));
        return out;
    };
    // The text crypto_pwhash_str writes for Argon2id: version, memory in KiB, passes, lanes.
    return "$argon2id$v=19$m=" + std::to_string(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024) +
           ",t=" + std::to_string(crypto_pwhash_OPSLIMIT_INTERACTIVE) + ",p=1$" +
           base64(salt, sizeof salt) + "$" + base64(digest, sizeof digest);
}

bool VerifyPassword(std::string_view hash, std::string_view password) {
    startSodium();
    // The stored text must be a terminated C string shorter than the buffer libsodium expects.
    if (hash.size() >= crypto_pwhash_STRBYTES || hash.find('\0') != std::string_view::npos)
        return false;
    // The view need not end in a zero, so the C function gets a copy that does.
    const std::string stored(hash);
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

bool NeedsRehash(std::string_view hash) {
    startSodium();
    if (hash.size() >= crypto_pwhash_STRBYTES || hash.find('\0') != std::string_view::npos)
        return true;
    const std::string stored(hash);
    // Nonzero means another cost, such as HashCost::Minimal, or a text libsodium cannot read.
    return crypto_pwhash_str_needs_rehash(stored.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
}

void WipeSecret(std::string& secret) {
    // Wiping comes before clear, which sets the size to 0 and may leave the characters in memory.
    // Unlike a plain memset, sodium_memzero is not optimized away.
    if (!secret.empty()) sodium_memzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace zuli::data
