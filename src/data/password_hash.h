#pragma once
// Salted slow password hashes (Argon2id through libsodium) for the user table of a local database.

#include <string>
#include <string_view>

namespace zuli::data {

// The cost of a new hash. Interactive is what the logon stores; Minimal exists so that a test can
// hold an outdated hash that the next logon replaces.
enum class HashCost { Interactive, Minimal };

// The crypto_pwhash_str text (algorithm, parameters, salt and hash). Throws std::runtime_error
// when libsodium cannot start or is out of memory.
std::string HashPassword(std::string_view password, HashCost cost = HashCost::Interactive);
bool VerifyPassword(std::string_view hash, std::string_view password);
// A hash of the interactive cost that no password matches (random salt and digest, no hashing
// done to make it): checked against when a user does not exist, so that refusing an unknown name
// costs what refusing a wrong password costs, the first time too.
std::string UnmatchableHash();
// The hash was made with other parameters than an interactive one today.
bool NeedsRehash(std::string_view hash);

// Overwrites a text that held a password, so that it does not stay in freed memory.
void WipeSecret(std::string& secret);

}  // namespace zuli::data
