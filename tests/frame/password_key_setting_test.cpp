/*
 * Checks how the password key and its start position are read from the user's ZULICFG settings,
 * with built-in defaults when nothing is set. The fixture points XDG_CONFIG_HOME at a temporary
 * folder, so QSettings works on a file there. The single test is a sequence in which each step
 * builds on the file the previous one left, so its order matters.
 */
#include "frame/password_key_setting.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QSettings>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zuli::frame {
namespace {

class PasswordKeySettingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("zuli_key_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The temporary QSettings object writes its change out when destroyed at the end of the
    // statement, so the next read finds it.
    static void set(const char* name, const QString& value) {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Vantor", "ZULICFG")
            .setValue(name, value);
    }
    std::filesystem::path dir_;
};

TEST_F(PasswordKeySettingTest, SettingsReplaceTheDefaultsAndBadOnesAreRefused) {
    auto key = PasswordKeySetting();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->text, data::kDefaultPasswordKey);
    EXPECT_EQ(key->start, data::kDefaultPasswordKeyStart);

    const QString own =
        QStringLiteral("abcdefghij,klmnopqrstuvwxyz0123456789");  // 37, with a comma
    set("PasswordKey", own);
    set("PasswordKeyStart", "5");
    key = PasswordKeySetting();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->text, own.toStdString());
    EXPECT_EQ(key->start, 5U);

    // Written by hand without quotes, a value with a comma reads as a list.
    {
        std::filesystem::create_directories(dir_ / "Vantor");
        std::ofstream(dir_ / "Vantor" / "ZULICFG.conf")
            << "[General]\nPasswordKey=" << own.toStdString() << "\n";
    }
    key = PasswordKeySetting();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->text, own.toStdString());
    // The hand-written file replaced the whole earlier one, so the start of 5 is gone and reads as
    // 0.
    EXPECT_EQ(key->start, 0U);

    set("PasswordKeyStart", "five");
    // A start that is no number refuses the whole setting instead of falling back to a default.
    EXPECT_FALSE(PasswordKeySetting());
    set("PasswordKeyStart", "0");
    set("PasswordKey", "short");
    // The start was made valid again first, so only the short key can cause this refusal.
    EXPECT_FALSE(PasswordKeySetting());
}

}  // namespace
}  // namespace zuli::frame
