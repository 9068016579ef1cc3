/*
 * Keeps named groups of code/name entries and answers lookups in either direction by linear
 * search, the first match winning. The lookups by key go through ensure, which creates and loads a
 * group on first use, so even a plain query can add a key. AddClassify is the way to run the
 * loading again for a key that exists.
 */
#include "components/code_directory.h"

#include "components/code_matching.h"

namespace zuli::components {

// The returned reference points into a vector, so a later Add to the same item may invalidate it.
TCodeData& TCodeItem::Add(std::string code, std::string name, std::any data) {
    return entries_.emplace_back(TCodeData{std::move(code), std::move(name), std::move(data)});
}

const TCodeData* TCodeItem::FindCode(std::string_view code) const {
    for (const auto& e : entries_) {
        if (codesMatch(caseFlag_, e.Code, code)) return &e;
    }
    return nullptr;
}

const TCodeData* TCodeItem::FindName(std::string_view name) const {
    for (const auto& e : entries_) {
        if (e.Name == name) return &e;
    }
    return nullptr;
}

int CodeDirectory::FindClassify(std::string_view key) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (sameTextIgnoringCase(items_[i]->Name(), key)) return static_cast<int>(i);
    }
    return -1;
}

TCodeItem& CodeDirectory::AddClassify(std::string_view key) {
    const int found = FindClassify(key);
    TCodeItem* item = nullptr;
    if (found >= 0) {
        item = items_[static_cast<std::size_t>(found)].get();
    } else {
        item = items_.emplace_back(std::make_unique<TCodeItem>(std::string(key), caseInSensitive_))
                   .get();
    }
    // An existing item is not cleared first, so an override that only appends would duplicate
    // entries on a second call. The key is already listed here, so a lookup of it from inside the
    // override finds it and does not recurse.
    LoadClassify(*item);
    return *item;
}

void CodeDirectory::LoadClassify(TCodeItem&) {}

TCodeItem& CodeDirectory::ensure(std::string_view key) {
    const int found = FindClassify(key);
    if (found >= 0) return *items_[static_cast<std::size_t>(found)];
    return AddClassify(key);
}

void CodeDirectory::FillLists(std::string_view key, std::vector<std::string>& codes,
                              std::vector<std::string>& names) {
    const TCodeItem& item = ensure(key);
    codes.clear();
    names.clear();
    for (std::size_t i = 0; i < item.Count(); ++i) {
        codes.push_back(item[i].Code);
        names.push_back(item[i].Name);
    }
}

std::string CodeDirectory::CodeToName(std::string_view key, std::string_view code) {
    const TCodeData* e = ensure(key).FindCode(code);
    // Empty also results when the entry's name is empty; CodeExists tells the two apart.
    return e ? e->Name : std::string();
}

std::string CodeDirectory::NameToCode(std::string_view key, std::string_view name) {
    const TCodeData* e = ensure(key).FindName(name);
    return e ? e->Code : std::string();
}

bool CodeDirectory::CodeExists(std::string_view key, std::string_view code) {
    return ensure(key).FindCode(code) != nullptr;
}

}  // namespace zuli::components
