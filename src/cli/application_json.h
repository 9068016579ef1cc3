#pragma once
// An application as JSON, for `qmrtool dump` and `convert`: one object with "scheme",
// "TO_ORG" (QMR1121 only) and one member per section in use, in file order. A scalar section is
// an object of its keys; a list section an array of rows keyed by the key stems. Values are the
// texts the writer stores; VERSION and the count keys are left out.

#include <cstdint>
#include <deque>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "application/scheme.h"
#include "cli/json.h"
#include "files/application_file_format.h"
#include "files/ini_profile.h"

namespace zuli::cli {

// A JSON text that is no application of the scheme; what() names the member.
class ConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The texts a save of the record with these pages in use would store.
std::string applicationJson(const application::ApplyRecord& record,
                            const application::PageSet& pages);
// The same text written to the stream as it is made.
void writeApplicationJson(std::ostream& out, const application::ApplyRecord& record,
                          const application::PageSet& pages);

// One value of the JSON, where the file holds it; small, for there is one for every cell.
struct JsonValue {
    static constexpr std::uint16_t kToOrg = 0xFFFF;
    const char* text;  // into the JSON text, or into the document's copies
    std::uint32_t size;
    std::uint32_t row;           // list rows from 1 (the key is then numbered), 0 otherwise
    std::uint16_t sectionIndex;  // into files::fileSections(), or kToOrg
    std::uint16_t keyIndex;      // into the section's keys

    const files::FileSection* section() const;  // null for TO_ORG
    std::string_view key() const;               // the key, or a list column's key stem
    std::string_view value() const { return {text, size}; }
    // The key as the file spells it ("FACTORY_U2").
    std::string fileKey() const;
    bool is(const files::FileSection* s, std::string_view fileKey) const;
};

// Views into the JSON text: the document lives no longer than it.
struct JsonDocument {
    std::string text;  // the file's text in its layout (UTF-8, CR LF), ready for the reader
    std::vector<std::string> sections;  // the sections the JSON holds, in its order
    std::vector<JsonValue> values;      // every value it holds in its order, TO_ORG last
    std::deque<std::string> copies;     // values the JSON spells with escapes
};

// Reads the JSON as a stream. Throws json::ParseError for a text that is no JSON, and
// ConvertError for unknown sections or keys, a value of the wrong type, a scheme that differs
// from the given one, or a value no file line can hold.
JsonDocument applicationDocument(std::string_view json, application::Scheme scheme);

}  // namespace zuli::cli
