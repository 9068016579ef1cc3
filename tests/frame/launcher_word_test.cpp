// The launcher's words as they arrive on the channel, and the socket's name.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "frame/launcher_channel.h"

using namespace zuli::frame;

// One trailing CR is tolerated, a second is not, and signs or spaces are refused. The largest
// 64-bit value passes, but one more must give no word: wrapped round it would be 0, which is the
// End command.
TEST(LauncherWord, ParsesDecimalDigitsOnly) {
    struct Case {
        const char* line;
        std::optional<std::uint64_t> word;
    } cases[] = {
        {"0", 0},   {"1", 1},    {"4\r", 4},  {"007", 7},    {"18446744073709551615", UINT64_MAX},
        {"", {}},   {"\r", {}},  {"-1", {}},  {"+1", {}},    {" 1", {}},
        {"1 ", {}}, {"0x1", {}}, {"abc", {}}, {"1\r\r", {}}, {"18446744073709551616", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseLauncherWord(c.line), c.word) << '"' << c.line << '"';
}

// Words 2 and 3 both restore the window. An unknown number, up to the largest, gives None, so it
// cannot trigger a command by accident.
TEST(LauncherWord, CommandsOfTheWords) {
    struct Case {
        std::uint64_t word;
        LauncherCommand command;
    } cases[] = {{0, LauncherCommand::End},     {1, LauncherCommand::Minimise},
                 {2, LauncherCommand::Restore}, {3, LauncherCommand::Restore},
                 {4, LauncherCommand::Realign}, {5, LauncherCommand::None},
                 {7, LauncherCommand::None},    {UINT64_MAX, LauncherCommand::None}};
    for (const Case& c : cases) EXPECT_EQ(LauncherCommandFor(c.word), c.command) << c.word;
}

// Slashes become underscores, so the name cannot lead into another folder. "." and ".." contain no
// slash but are folders themselves, and give an empty name.
TEST(LauncherWord, SocketNameStaysInItsFolder) {
    EXPECT_EQ(LauncherSocketName("TESTRP01"), "TESTRP01");
    EXPECT_EQ(LauncherSocketName("登錄程式"), "登錄程式");
    EXPECT_EQ(LauncherSocketName("../../etc/x"), ".._.._etc_x");
    EXPECT_EQ(LauncherSocketName(".."), "");
    EXPECT_EQ(LauncherSocketName("."), "");
    EXPECT_EQ(LauncherSocketName(""), "");
}
