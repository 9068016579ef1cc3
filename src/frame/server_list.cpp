/*
 * Reads the test server's address from the settings and trims it; the default stands in only for
 * an absent setting, not a blank one.
 */
#include "frame/server_list.h"

#include <QSettings>

namespace zuli::frame {

std::string TestServerAddress() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vantor"),
                       QStringLiteral("ZULICFG"));
    return settings.value(QStringLiteral("TestAPServer"), QString::fromLatin1(kDefaultTestServer))
        .toString()
        .trimmed()
        .toStdString();
}

}  // namespace zuli::frame
