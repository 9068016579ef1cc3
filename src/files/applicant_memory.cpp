#include "files/applicant_memory.h"

#include <array>
#include <charconv>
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

// `Total`, "0" when missing. The platform's conversion takes an optional sign and digits.
long long total(const IniProfile& doc, const std::filesystem::path& file) {
    const std::string text = text::trim(doc.read(kCountSection, kCountKey, "0"));
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int32_t n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        throw MemoryError(messages::memoryTotalNotANumber(file.string(), text));
    return n;
}

}  // namespace

ApplicantMemoryFile::ApplicantMemoryFile(std::filesystem::path file) : file_(std::move(file)) {}

std::optional<ApplicantParticulars> ApplicantMemoryFile::recall(std::string_view regno) {
    const IniProfile doc = loadMemory(file_);
    const long long n = total(doc, file_);
    for (long long i = 1; i <= n; ++i) {
        const std::string section = entrySection(i);
        if (doc.read(section, kRegno) != regno) continue;
        ApplicantParticulars out;
        for (const MemoryKey& k : kKeys) out.*k.member = doc.read(section, k.key);
        return out;
    }
    return std::nullopt;
}

void ApplicantMemoryFile::remember(const ApplicantParticulars& applicant, std::string_view match) {
    const std::filesystem::path folder = file_.parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) throw IniWriteError("Unable to write to " + file_.string() + ": " + ec.message());

    std::optional<FileLock> lock;
    try {
        lock.emplace(std::filesystem::path(file_.string() + ".lock"));
    } catch (const FileError& e) {
        throw IniWriteError("Unable to write to " + file_.string() + ": " + e.what());
    }
    // Read under the lock: another copy may have added entries since we last looked.
    IniProfile doc = loadMemory(file_);
    const long long n = total(doc, file_);
    std::string section;
    for (long long i = 1; i <= n && section.empty(); ++i)
        if (doc.read(entrySection(i), kRegno) == match) section = entrySection(i);
    if (section.empty()) {
        doc.write(kCountSection, kCountKey, std::to_string(n + 1));
        section = entrySection(n + 1);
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
