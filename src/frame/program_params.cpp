/*
 * Answers the base window's questions about its command line by looking at fixed parameter
 * positions, and builds the start log line, the caption and the program date. The queries go
 * through Param, which gives an empty string for a missing parameter, so they need no check of
 * their own.
 */
#include "frame/program_params.h"

#include <cstdio>

#include "components/text.h"

namespace zuli::frame {

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

ProgramParams::ProgramParams(std::vector<std::string> args) : args_(std::move(args)) {
    // Program() reads the front element and Count() subtracts one for it, so the list must hold at
    // least one entry.
    if (args_.empty()) args_.emplace_back();
}

const std::string& ProgramParams::Param(int n) const {
    // A ninth parameter counts and is logged, but cannot be read here.
    if (n < 1 || n > 8 || n > Count()) return emptyText();
    return args_[static_cast<std::size_t>(n)];
}

bool ProgramParams::TestMode() const {
    return contains(Param(1), "TEST") || contains(Param(3), "測試");
}

bool ProgramParams::ReadOnly() const {
    const std::string& p8 = Param(8);
    return !p8.empty() && p8.back() == 'R';
}

std::string ProgramParams::WindowClassName() const {
    if (!Launched()) return {};
    return text::cutBig5(Param(6), kWindowClassNameBytes);
}

bool ProgramParams::IdleTimerWanted() const {
    return contains(Param(6), "RP") || contains(Param(6), "MC");
}

bool ProgramParams::TestServerSection() const {
    return !Param(7).empty() && Param(7).front() == '*';
}

std::string ProgramParams::StartLogText() const {
    std::string text = "動作: 程式執行 (ParamStr: ";
    for (std::size_t i = 0; i < args_.size(); ++i) {
        // Entry 0 is the program, so index 2 is parameter 2.
        text += i == 2 ? std::string("***") : args_[i];
        text += ' ';
    }
    text += ')';
    return text;
}

std::string RocProgramDate(const std::tm& date) {
    char buf[32];
    // tm_year counts from 1900 and tm_mon from 0: 124 and 4 give 124 + 1900 - 1911 = 113 and month
    // 05.
    std::snprintf(buf, sizeof buf, "%.3d/%.2d/%.2d", date.tm_year + 1900 - 1911, date.tm_mon + 1,
                  date.tm_mday);
    return buf;
}

std::string WindowCaption(const ProgramParams& params, std::string_view programDate) {
    std::string caption = params.Param(6);
    caption += ' ';
    caption += params.Param(7);
    caption += "      作業人員：";
    caption += params.Param(3);
    caption += " 程式日期版本：";
    caption += programDate;
    return caption;
}

}  // namespace zuli::frame
