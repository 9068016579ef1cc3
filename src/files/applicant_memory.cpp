#include "files/applicant_memory.h"

#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include "components/big5.h"
#include "components/text.h"
#include "files/file_lock.h"
#include "files/file_messages.h"
#include "files/ini_profile.h"
#include "files/platform_file.h"

namespace zuli::files {

namespace {

using application::ApplicantParticulars;
using application::Control;

constexpr std::string_view kCountSection = "DATA_COUNT";
constexpr std::string_view kCountKey = "Total";
constexpr std::string_view kEntryPrefix = "APPLY_DATA";
constexpr std::string_view kRegno = "Regno";

// The eight keys in the order they are written, with their members.
struct MemoryKey {
    std::string_view key;
    std::string ApplicantParticulars::*member;
};
const std::array<MemoryKey, 8> kKeys = {{
    {"Company", &ApplicantParticulars::Company},
    {"Address", &ApplicantParticulars::Address},
    {"Name", &ApplicantParticulars::Name},
    {"Regno", &ApplicantParticulars::Regno},
    {"Officer", &ApplicantParticulars::Officer},
    {"Tel", &ApplicantParticulars::Tel},
    {"Fax", &ApplicantParticulars::Fax},
    {"Email", &ApplicantParticulars::Email},
}};

std::string entrySection(long long n) { return std::string(kEntryPrefix) + std::to_string(n); }

IniProfile loadMemory(const std::filesystem::path& file) {
    try {
        return IniProfile::load(file);
    } catch (const IniReadError& e) {
        throw MemoryError(messages::memoryUnreadable(e.what()));
    }
}

// The entry number of a section name "APPLY_DATA<n>" as the profile functions would find it
// (any letter case, n in plain decimal), or 0.
long long entryNumber(std::string_view section);

// What `Total` says, and whether it is a count the file can go on with.
struct Count {
    long long n = 0;
    bool damaged = false;
};

// The highest entry number present that can still be counted on from.
long long highestEntry(const IniProfile& doc) {
    long long highest = 0;
    for (const std::string& section : doc.sections()) {
        const long long n = entryNumber(section);
        if (n < INT32_MAX && n > highest) highest = n;
    }
    return highest;
}

// `Total`, "0" when missing. The platform's conversion takes an optional sign and digits; text
// that is no number stops the operation. A count below zero, or one that cannot be raised by one
// more entry, was damaged (by an older write of 2147483647 + 1, or by hand): the entries present
// count instead, and the next write puts that right.
Count total(const IniProfile& doc, const std::filesystem::path& file) {
    const std::string text = text::trim(doc.read(kCountSection, kCountKey, "0"));
    std::string_view digits = text;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '+' || negative)) digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        throw MemoryError(messages::memoryTotalNotANumber(file.string(), text));
    long long n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec == std::errc() && !negative && n < INT32_MAX) return {n, false};
    return {highestEntry(doc), true};
}

// The entry number of a section name "APPLY_DATA<n>" as the profile functions would find it
// (any letter case, n in plain decimal), or 0.
long long entryNumber(std::string_view section) {
    if (section.size() <= kEntryPrefix.size() ||
        text::upperAscii(section.substr(0, kEntryPrefix.size())) != kEntryPrefix)
        return 0;
    const std::string_view digits = section.substr(kEntryPrefix.size());
    if (digits.front() == '0') return 0;
    long long n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return ec == std::errc() && end == digits.data() + digits.size() ? n : 0;
}

// The lowest entry from 1 to `count` whose number equals regno exactly; 0 when none does.
// Walking the sections present, not 1..count, keeps a damaged count from taking forever.
long long findEntry(const IniProfile& doc, long long count, std::string_view regno) {
    long long found = 0;
    for (const std::string& section : doc.sections()) {
        const long long n = entryNumber(section);
        if (n >= 1 && n <= count && (found == 0 || n < found) && doc.read(section, kRegno) == regno)
            found = n;
    }
    return found;
}

}  // namespace

ApplicantMemoryFile::ApplicantMemoryFile(std::filesystem::path file) : file_(std::move(file)) {}

std::optional<ApplicantParticulars> ApplicantMemoryFile::recall(std::string_view regno) {
    const IniProfile doc = loadMemory(file_);
    const long long n = findEntry(doc, total(doc, file_).n, regno);
    if (n == 0) return std::nullopt;
    const std::string section = entrySection(n);
    ApplicantParticulars out;
    for (const MemoryKey& k : kKeys) out.*k.member = doc.read(section, k.key);
    return out;
}

void ApplicantMemoryFile::remember(const ApplicantParticulars& applicant, std::string_view match) {
    const std::filesystem::path folder = file_.parent_path();
    try {
        // The folder of the memories is the user's alone when we make it.
        makePrivateFolder(folder, false);
    } catch (const FileError& e) {
        throw IniWriteError(messages::unableToWrite(file_.string(), e.what()));
    }

    std::optional<FileLock> lock;
    try {
        lock.emplace(std::filesystem::path(file_.string() + ".lock"), lockWait_);
    } catch (const LockTimeout&) {
        throw MemoryError(messages::memoryBusy(file_.string(), lockWait_.count() / 1000.0));
    } catch (const FileError& e) {
        throw IniWriteError(messages::unableToWrite(file_.string(), e.what()));
    }
    // Read under the lock: another copy may have added entries since we last looked.
    IniProfile doc = loadMemory(file_);
    const Count count = total(doc, file_);
    std::string section;
    if (const long long found = findEntry(doc, count.n, match)) section = entrySection(found);
    if (section.empty()) {
        doc.write(kCountSection, kCountKey, std::to_string(count.n + 1));
        section = entrySection(count.n + 1);
    } else if (count.damaged) {
        doc.write(kCountSection, kCountKey, std::to_string(count.n));
    }
    try {
        for (const MemoryKey& k : kKeys) doc.write(section, k.key, text::trim(applicant.*k.member));
        doc.flush();
    } catch (const big5::Big5Error& e) {
        throw MemoryError(e.what());
    } catch (const IniArgumentError& e) {
        throw MemoryError(e.what());
    }
}

ApplicantParticulars applicantOf(const application::ApplyRecord& record) {
    const auto t = [&](Control c) { return text::trim(record.text(c)); };
    return {t(Control::Edit1), t(Control::Edit2), t(Control::Edit3), t(Control::Edit41),
            t(Control::Edit4), t(Control::Edit5), t(Control::Edit6), t(Control::Edit7)};
}

void WriteRptIni(const application::ApplyRecord& record, ApplicantMemoryFile& memory) {
    memory.remember(applicantOf(record), record.text(Control::Edit41));
}

}  // namespace zuli::files
