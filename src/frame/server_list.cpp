#include "shell/server_list.h"

#include <QSettings>

namespace zuli::shell {

std::string TestServerAddress() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vantor"),
                       QStringLiteral("ZULICFG"));
    return settings.value(QStringLiteral("TestAPServer"), QString::fromLatin1(kDefaultTestServer))
        .toString()
        .trimmed()
        .toStdString();
}

}  // namespace zuli::shell
