#pragma once
// The code directory: named groups (classify keys) of code/name entries that a code box can
// take its lists from. Filling a key is left to subclasses (LoadClassify).

#include <any>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zuli::components {

// One entry of a classify key.
struct TCodeData {
    std::string Code;
    std::string Name;
    std::any Data;  // empty unless the filler attaches something
};

// One classify key and its entries in insertion order.
class TCodeItem {
  public:
    TCodeItem(std::string name, bool caseFlag) : name_(std::move(name)), caseFlag_(caseFlag) {}

    const std::string& Name() const { return name_; }
    // Set: codes compare exactly; clear: codes compare ignoring letter case.
    bool CaseFlag() const { return caseFlag_; }

    std::size_t Count() const { return entries_.size(); }
    const TCodeData& operator[](std::size_t i) const { return entries_.at(i); }
    TCodeData& Add(std::string code, std::string name, std::any data = {});
    void Clear() { entries_.clear(); }

    // First entry whose code matches under the key's case flag; nullptr when none.
    const TCodeData* FindCode(std::string_view code) const;
    // First entry whose name equals the name exactly; nullptr when none.
    const TCodeData* FindName(std::string_view name) const;

  private:
    std::string name_;
    bool caseFlag_;
    std::vector<TCodeData> entries_;
};

class CodeDirectory {
  public:
    CodeDirectory() = default;
    CodeDirectory(const CodeDirectory&) = delete;
    CodeDirectory& operator=(const CodeDirectory&) = delete;
    virtual ~CodeDirectory() = default;

    // The flag each new classify key takes. The name reads backwards, but that is how the
    // directory has always behaved: true makes codes compare exactly.
    bool CaseInSensitive() const { return caseInSensitive_; }
    void setCaseInSensitive(bool on) { caseInSensitive_ = on; }

    // First key whose name equals key ignoring letter case; -1 when none.
    int FindClassify(std::string_view key) const;
    // The existing key or a new one appended; LoadClassify runs for it in both cases.
    TCodeItem& AddClassify(std::string_view key);

    // Codes and names of the key's entries, in entry order; both lists are replaced.
    void FillLists(std::string_view key, std::vector<std::string>& codes,
                   std::vector<std::string>& names);

    std::string CodeToName(std::string_view key, std::string_view code);
    std::string NameToCode(std::string_view key, std::string_view name);
    bool CodeExists(std::string_view key, std::string_view code);

    std::size_t Count() const { return items_.size(); }
    TCodeItem& operator[](std::size_t i) { return *items_.at(i); }
    const TCodeItem& operator[](std::size_t i) const { return *items_.at(i); }

  protected:
    // Fills the entries of a key; the base directory holds only what its owner adds.
    virtual void LoadClassify(TCodeItem& item);

  private:
    TCodeItem& ensure(std::string_view key);

    bool caseInSensitive_ = true;
    std::vector<std::unique_ptr<TCodeItem>> items_;  // stable addresses for callers' references
};

}  // namespace zuli::components
