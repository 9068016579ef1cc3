#pragma once
// The launcher's eight command-line parameters and what the base window reads from them.
//
//   1 test mode when it contains "TEST"      5 kept
//   2 never used ("***" in the log)          6 window-class name; caption; idle timer
//   3 operator; test mode with "測試"         7 caption; title; "*" = test servers
//   4 kept                                   8 read-only when it ends in "R"

#include <array>
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace zuli::frame {

class ProgramParams {
  public:
    ProgramParams() = default;
    // args[0] is the program; the rest are the parameters as given (UTF-8).
    explicit ProgramParams(std::vector<std::string> args);

    // Parameter 0: the executable's path.
    const std::string& Program() const { return args_.front(); }
    void setProgram(std::string path) { args_.front() = std::move(path); }
    // Parameter n (1 to 8); empty when missing or out of range.
    const std::string& Param(int n) const;
    // How many parameters were given (the program not counted); may exceed eight.
    int Count() const { return static_cast<int>(args_.size()) - 1; }

    // Started by the launcher: only then are the window class, the error log and the start and
    // end lines set up.
    bool Launched() const { return Count() > 5; }
    bool TestMode() const;
    bool ReadOnly() const;
    // Parameter 6 cut to 63 bytes; empty unless launched.
    std::string WindowClassName() const;
    bool IdleTimerWanted() const;
    // Parameter 7 asks for the test servers.
    bool TestServerSection() const;

    // "動作: 程式執行 (ParamStr: ...)": every parameter from 0, parameter 2 hidden.
    std::string StartLogText() const;

  private:
    std::vector<std::string> args_{std::string()};
};

inline constexpr std::size_t kWindowClassNameBytes = 63;

// "113/05/07": the year of the Republic in three digits, month and day.
std::string RocProgramDate(const std::tm& date);

// Parameters 6 and 7, the operator and the program date, as the launcher's programs show them.
std::string WindowCaption(const ProgramParams& params, std::string_view programDate);

}  // namespace zuli::frame
