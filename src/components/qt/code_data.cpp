/*
 * Lets Qt callers use the string-based code directory: each method converts its QString arguments
 * to UTF-8, calls the CodeDirectory method of the same name and converts the result back. No state
 * is kept here.
 */
#include "components/qt/code_data.h"

#include <string>
#include <vector>

namespace zuli::components {

namespace {
QStringList toList(const std::vector<std::string>& v) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(v.size()));
    for (const auto& s : v) out << QString::fromStdString(s);
    return out;
}
}  // namespace

// The directory writes into fresh local vectors, and the results are assigned, not appended, so
// earlier contents of codes and names are replaced.
void THCustomCode::FillLists(const QString& key, QStringList& codes, QStringList& names) {
    std::vector<std::string> c, n;
    CodeDirectory::FillLists(key.toStdString(), c, n);
    codes = toList(c);
    names = toList(n);
}

QString THCustomCode::CodeToName(const QString& key, const QString& code) {
    return QString::fromStdString(CodeDirectory::CodeToName(key.toStdString(), code.toStdString()));
}

QString THCustomCode::NameToCode(const QString& key, const QString& name) {
    return QString::fromStdString(CodeDirectory::NameToCode(key.toStdString(), name.toStdString()));
}

bool THCustomCode::CodeExists(const QString& key, const QString& code) {
    return CodeDirectory::CodeExists(key.toStdString(), code.toStdString());
}

}  // namespace zuli::components
