#pragma once
// An application as JSON, for `qmrtool dump` and `convert`: one object with "scheme",
// "TO_ORG" (QMR1121 only) and one member per section in use, in file order. A scalar section is
// an object of its keys; a list section an array of rows keyed by the key stems. Values are the
// texts the writer stores; VERSION and the count keys are left out.

#include <ostream>
#include <stdexcept>
#include <string>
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

struct JsonValue {
    std::string_view section;  // the section's name as the file format spells it
    std::string key;           // row keys numbered as in the file ("FACTORY_U2")
    std::string value;
};

struct JsonDocument {
    std::string text;  // the file's text in its layout (UTF-8, CR LF), ready for the reader
    std::vector<std::string> sections;  // the sections the JSON holds, in its order
    std::vector<JsonValue> values;      // every value it holds (TO_ORG with an empty section)
};

// Throws ConvertError for unknown sections or keys, a value of the wrong type, a scheme that
// differs from the given one, or a value no file line can hold.
JsonDocument applicationDocument(const json::Value& root, application::Scheme scheme);

}  // namespace zuli::cli
