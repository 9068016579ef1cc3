// Arbitrary bytes as an application file. The first byte picks the scheme and the kind the
// window is in before the read; the rest is the file. No input may crash or trip a sanitizer;
// whatever opens must save, and what is saved must open again to the same application.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "application/form_state.h"
#include "components/big5.h"
#include "files/application_file_format.h"
#include "files/application_file_reader.h"
#include "files/application_file_scan.h"
#include "files/application_file_writer.h"
#include "files/file_encoding.h"
#include "files/ini_profile.h"

namespace {

using namespace zuli;

std::string picture(const files::StoredApplication& app) {
    std::string out;
    for (const auto& s : app.sections) {
        out.append("[").append(s.section->name).append("]\n");
        for (const auto& e : s.entries) out.append(e.key).append("=").append(e.value).append("\n");
    }
    if (app.toOrg) out.append("TO_ORG=").append(*app.toOrg);
    return out;
}

// One open and save: the stored application of the document, and the document it saves.
struct Saved {
    std::string picture;
    files::IniProfile doc;
};

std::optional<Saved> openAndSave(application::Scheme scheme, int kindBefore,
                                 const files::IniProfile& doc) {
    application::SilentUi ui;
    application::FormState state(scheme, ui);
    state.selectApplyKind(kindBefore);
    state.radBtn();
    if (files::readApplication(state, doc).result != files::ReadResult::Read) return std::nullopt;
    const files::StoredApplication app =
        files::storedApplication(state.record(), files::pagesInUse(state));
    if (files::unstorableValue(state.record(), app)) __builtin_trap();  // it came from Big5 text
    Saved out{picture(app), {}};
    files::writeApplication(out.doc, app);
    // As a flush encodes it, and as the next open decodes it.
    out.doc = files::IniProfile::fromBig5(big5::fromUtf8(out.doc.text()));
    return out;
}

// The outcome of a read, its message and the application it leaves, from a profile or a text.
std::string readPicture(application::Scheme scheme, int kindBefore, const files::IniProfile* doc,
                        std::string_view bytes) {
    application::SilentUi ui;
    application::FormState state(scheme, ui);
    state.selectApplyKind(kindBefore);
    state.radBtn();
    const files::ReadOutcome o = doc ? files::readApplication(state, *doc)
                                     : files::readApplicationBytes(state, std::string(bytes), "");
    return std::to_string(static_cast<int>(o.result)) + o.message + "\n" +
           picture(files::storedApplication(state.record(), files::pagesInUse(state)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto scheme = (data[0] & 1) ? application::Scheme::QMR1122 : application::Scheme::QMR1121;
    const int kindBefore = (data[0] >> 1) % 8;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    files::IniProfile doc;
    try {
        doc = files::IniProfile::fromBig5(bytes);
    } catch (const files::IniReadError&) {
        return 0;  // not code page 950: the reader reports it before anything else
    }
    if (files::foreignText(bytes)) return 0;  // UTF-8 is refused before it is decoded
    // Opening a file reads its text straight; it must read as the profile does. The profile
    // keeps line ends of its own (a lone CR as CR LF, the last line ended), so a list count at
    // the bound of the file's lines may pass there and not here: such texts are not compared.
    if (files::scan::lineBound(doc.text()) == files::scan::lineBound(bytes) &&
        readPicture(scheme, kindBefore, &doc, {}) !=
            readPicture(scheme, kindBefore, nullptr, bytes))
        __builtin_trap();
    const auto first = openAndSave(scheme, kindBefore, doc);
    if (!first) return 0;
    // What the program saved it opens again. Values are normalised once (a commodity code cut
    // to its twelve characters may end in a blank that the next read trims); after that a
    // save and an open change nothing.
    const auto second = openAndSave(scheme, kindBefore, first->doc);
    if (!second) __builtin_trap();
    const auto third = openAndSave(scheme, kindBefore, second->doc);
    if (!third || third->picture != second->picture) __builtin_trap();
    return 0;
}
