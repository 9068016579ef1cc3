#pragma once
// The code directory as a component that code boxes can point at; they forget it when it goes.

#include <QObject>
#include <QString>
#include <QStringList>

#include "components/code_directory.h"

namespace zuli::components {

class THCustomCode : public QObject, public CodeDirectory {
    Q_OBJECT
  public:
    explicit THCustomCode(QObject* owner = nullptr) : QObject(owner) {}

    using CodeDirectory::CodeExists;
    using CodeDirectory::CodeToName;
    using CodeDirectory::FillLists;
    using CodeDirectory::NameToCode;

    void FillLists(const QString& key, QStringList& codes, QStringList& names);
    QString CodeToName(const QString& key, const QString& code);
    QString NameToCode(const QString& key, const QString& name);
    bool CodeExists(const QString& key, const QString& code);
};

}  // namespace zuli::components
