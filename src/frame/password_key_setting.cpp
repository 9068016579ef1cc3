/*
 * Builds the older password form's key from two per-user settings, handing each value to
 * PasswordKey::FromSettings as text or as none.
 */
#include "frame/password_key_setting.h"

#include <QSettings>

namespace zuli::frame {

std::optional<data::PasswordKey> PasswordKeySetting() {
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             QStringLiteral("Vantor"), QStringLiteral("ZULICFG"));
    // An absent setting gives none and a present but empty one gives an empty string, so
    // FromSettings receives them as different inputs.
    auto text = [&](std::string_view name) -> std::optional<std::string> {
        const QString key = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        if (!settings.contains(key)) return std::nullopt;
        // An unquoted value with commas reads as a list; the key text may hold commas.
        const QVariant v = settings.value(key);
        // A stored a,b arrives as the list "a", "b"; joining with a comma gives "a,b" back.
        if (v.typeId() == QMetaType::QStringList)
            return v.toStringList().join(QLatin1Char(',')).toStdString();
        return v.toString().toStdString();
    };
    const auto key = text(data::kPasswordKeySetting);
    const auto start = text(data::kPasswordKeyStartSetting);
    return data::PasswordKey::FromSettings(key, start);
}

}  // namespace zuli::frame
