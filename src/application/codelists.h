#pragma once
// The fixed reference lists of the application (issuers, countries, categories, certificate
// types, change items, sub-modes, institutions) and the lookups between names and codes.
// All comparisons are on trimmed texts, first match wins.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zuli::application {

struct CodeItem {
    std::string_view name;  // shown name
    std::string_view code;
};

enum class CodeListId { Issuers, Countries, Categories, CertTypes, ChangeItems, SubModes };

struct CodeList {
    CodeListId id;
    std::span<const CodeItem> items;
};

const CodeList& codeList(CodeListId id);

// Index of the first item whose code equals the trimmed code.
std::optional<std::size_t> findByCode(const CodeList& list, std::string_view code);
// Index of the first item whose shown name equals the trimmed name.
std::optional<std::size_t> findByName(const CodeList& list, std::string_view name);

// Mode 0: the trimmed value when the list holds it as a code, else no result.
// Mode 1: the trimmed value. Other modes: no result.
std::optional<std::string> returnComBoxValue(const CodeList& list, std::string_view value,
                                             int mode);

// Mode 0: shown name -> code; mode 1: code -> shown name; empty when none; other modes empty.
std::string reCBoxValue(const CodeList& list, std::string_view text, int mode);

struct Institution {
    std::string_view name;     // item text; item 0 is empty
    std::string_view english;  // name on the application form
};

// The accepting institutions, item 0 the empty item.
std::span<const Institution> institutions();

// The first item from 1 on whose trimmed text equals the trimmed text; none otherwise.
std::optional<std::size_t> selHiComboBox(std::string_view text);

}  // namespace zuli::application
