/*
 * Checks the role that holds a user's rights, the observers it informs, and the two ways passwords
 * are handled: a reversible encoding with a key, and a salted one-way hash. A Recorder writes each
 * notification into a shared log, so the tests compare both the content and the order of the
 * calls. The rights are a mask of four bits, 15 when all are held.
 */
#include "data/user_role.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/password_hash.h"
#include "data/password_key.h"
#include "data/user.h"

namespace zuli::data {
namespace {

// Logs a change as name:rights, such as "a:15", and the end of the role as name:gone. The log is
// not owned and must outlive the recorder.
struct Recorder : TUSERRoleNotify {
    explicit Recorder(std::vector<std::string>* log, std::string name)
        : log(log), name(std::move(name)) {}
    void RoleChanged(TUSERRole& role) override {
        log->push_back(name + ":" + std::to_string(role.Rights()));
    }
    void RoleGone(TUSERRole&) override { log->push_back(name + ":gone"); }
    std::vector<std::string>* log;
    std::string name;
};

TEST(UserRoleTest, FreshRoleHoldsAllFourRights) {
    TCustomUSER user;
    EXPECT_EQ(user.Role().Rights(), 15);
    EXPECT_TRUE(user.ErrorHalt());
    EXPECT_FALSE(user.LoginPrompt());
}

TEST(UserRoleTest, ObserversHearAtOnceThenInRegistrationOrder) {
    std::vector<std::string> log;
    // Declared before the role, so the role is destroyed first and can still reach its observers.
    Recorder a(&log, "a"), b(&log, "b");
    TUSERRole role;
    // A null observer is ignored; it leaves no entry in the log below.
    role.AddObserver(nullptr);
    role.AddObserver(&a);
    role.AddObserver(&b);
    role.AddObserver(&a);  // already there: heard again, but kept once
    EXPECT_EQ(log, (std::vector<std::string>{"a:15", "b:15", "a:15"}));

    log.clear();
    // Only the low four bits are kept: 0xF8 becomes 8. Setting rights on the role itself is
    // silent, so the single round in the log comes from NotifyRoleChange.
    role.SetRights(0xF0 | 8);
    role.NotifyRoleChange();
    EXPECT_EQ(log, (std::vector<std::string>{"a:8", "b:8"}));

    log.clear();
    // One removal is enough although a was added twice.
    role.RemoveObserver(&a);
    role.NotifyRoleChange();
    EXPECT_EQ(log, (std::vector<std::string>{"b:8"}));
}

TEST(UserRoleTest, UserManagerTellsItsObserversOfRightsAndOfItsEnd) {
    std::vector<std::string> log;
    Recorder core(&log, "core");
    {
        // The inner scope ends the user manager while the recorder and its log are still alive to
        // receive the last call.
        TCustomUSER user;
        user.Role().AddObserver(&core);
        user.SetRights(components::kRightQuery | components::kRightAdd);
        EXPECT_FALSE(user.Role().Has(components::kRightModify));
        EXPECT_TRUE(user.Role().Has(components::kRightAdd | components::kRightQuery));
    }
    // 15 on registration, then 9 (8 + 1) at once from SetRights, which on the user manager does
    // notify, then the end.
    EXPECT_EQ(log, (std::vector<std::string>{"core:15", "core:9", "core:gone"}));
}

TEST(UserRoleTest, PasswordIsKeptUpperCased) {
    TCustomUSER user;
    // ASCII letters are raised; digits, punctuation and the bytes of the Chinese characters stay
    // as they are.
    user.SetPassword("abc-9z 密碼x");
    EXPECT_EQ(user.Password(), "ABC-9Z 密碼X");
}

TEST(EncodePasswordTest, SameLengthAndItsOwnInverse) {
    const PasswordKey key;
    for (const std::string& text :
         std::vector<std::string>{"", "a", "SECRET", "密碼1234", std::string(100, 'x')}) {
        const std::string encoded = EncodePassword(text, key);
        EXPECT_EQ(encoded.size(), text.size());
        // An empty text encodes to an empty text, so it cannot differ.
        if (!text.empty()) {
            EXPECT_NE(encoded, text);
        }
        // The encoding is an XOR with the key, so applying it twice gives the text back.
        EXPECT_EQ(EncodePassword(encoded, key), text);
    }
}

TEST(EncodePasswordTest, KeyAndStartComeFromTheSettings) {
    TCustomUSER user;
    const std::string byDefault = user.EncodePassword("PASSWORD");
    // Start position from the length: with the default key, 'P' of an 8-letter text meets key[8].
    EXPECT_EQ(byDefault[0], static_cast<char>('P' ^ kDefaultPasswordKey[8]));

    // The start setting is added to the position taken from the length: 8 + 3 = 11. The key text,
    // not being set, stays the default.
    const auto shifted = PasswordKey::FromSettings(std::nullopt, "3");
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->text, kDefaultPasswordKey);
    user.SetPasswordKey(*shifted);
    EXPECT_EQ(user.EncodePassword("PASSWORD")[0], static_cast<char>('P' ^ kDefaultPasswordKey[11]));

    // With 37 equal characters the start position has no effect, and each byte is XORed with 'k':
    // "AB" gives 0x2A and 0x29.
    const std::string other(37, 'k');
    const auto custom = PasswordKey::FromSettings(other, std::nullopt);
    ASSERT_TRUE(custom);
    EXPECT_EQ(EncodePassword("AB", *custom), std::string({'A' ^ 'k', 'B' ^ 'k'}));
}

TEST(EncodePasswordTest, BadSettingsAreRefused) {
    // One character short of the 37 accepted above. The next key has 37, but the last is a tab;
    // the third has 36 characters in 38 bytes.
    EXPECT_FALSE(PasswordKey::FromSettings(std::string(36, 'k'), std::nullopt));
    EXPECT_FALSE(PasswordKey::FromSettings(std::string(36, 'k') + "\t", std::nullopt));
    EXPECT_FALSE(PasswordKey::FromSettings(std::string(35, 'k') + "密", std::nullopt));
    EXPECT_FALSE(PasswordKey::FromSettings(std::nullopt, "-1"));
    EXPECT_FALSE(PasswordKey::FromSettings(std::nullopt, "2x"));
    EXPECT_TRUE(PasswordKey::FromSettings(std::nullopt, std::nullopt));
}

TEST(PasswordHashTest, SaltedHashVerifiesOnlyTheTextAsTyped) {
    // Each call draws a new salt, so equal passwords give different hashes and have to be compared
    // with VerifyPassword.
    const std::string first = HashPassword("Secret密1"), second = HashPassword("Secret密1");
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.starts_with("$argon2id$"));
    EXPECT_TRUE(VerifyPassword(first, "Secret密1"));
    EXPECT_TRUE(VerifyPassword(second, "Secret密1"));
    EXPECT_FALSE(VerifyPassword(first, "SECRET密1"));
    EXPECT_FALSE(VerifyPassword(first, ""));
    // A malformed or oversized hash is a mismatch, not an error.
    EXPECT_FALSE(VerifyPassword("not a hash", "Secret密1"));
    EXPECT_FALSE(VerifyPassword(std::string(500, '$'), "x"));
}

TEST(PasswordHashTest, OutdatedHashAsksForRehash) {
    const std::string cheap = HashPassword("pw", HashCost::Minimal);
    // The hash string carries its own cost parameters, so a cheap one still verifies, and
    // NeedsRehash can tell it from the current cost.
    EXPECT_TRUE(VerifyPassword(cheap, "pw"));
    EXPECT_TRUE(NeedsRehash(cheap));
    EXPECT_FALSE(NeedsRehash(HashPassword("pw")));
}

}  // namespace
}  // namespace zuli::data
