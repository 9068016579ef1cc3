#include "components/qt/ime.h"

#include <QSettings>
#include <QWidget>

namespace zuli::components {

namespace {

const QString kImeKey = QStringLiteral("IME_NAME");
const QString kDefaultIme = QStringLiteral("注音");

struct ImeState {
    bool loaded = false;
    QString name = kDefaultIme;
    ImeMode mode = ImeMode::imChinese;
    ImeSwitcher switcher;
};

ImeState& state() {
    static ImeState s;
    return s;
}

QString readName(QSettings& settings) {
    if (settings.status() != QSettings::NoError) return kDefaultIme;
    QString name = settings.value(kImeKey).toString();
    if (name.isEmpty()) {
        settings.setValue(kImeKey, kDefaultIme);
        settings.sync();
        // The write may have failed, for instance on a read-only store, and the error shows only
        // after sync.
        if (settings.status() != QSettings::NoError) return kDefaultIme;
        name = settings.value(kImeKey).toString();
    }
    return name.isEmpty() ? kDefaultIme : name;
}

}  // namespace

void LoadDefaultIme(QSettings& settings) {
    ImeState& s = state();
    s.name = readName(settings);
    s.mode = ImeMode::imChinese;
    s.loaded = true;
}

void LoadDefaultIme() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vantor"));
    LoadDefaultIme(settings);
}

QString DefaultImeName() {
    if (!state().loaded) LoadDefaultIme();
    return state().name;
}

ImeMode DefaultImeMode() {
    if (!state().loaded) LoadDefaultIme();
    return state().mode;
}

void SetImeSwitcher(ImeSwitcher switcher) { state().switcher = std::move(switcher); }

void SwitchIme(const QString& name, ImeMode mode) {
    if (state().switcher) state().switcher(name, mode);
}

void ImeSettings::setImeMode(ImeMode mode) {
    // The one mode Qt can honour by itself: no input method at all.
    if ((mode == ImeMode::imDisable) != (mode_ == ImeMode::imDisable)) {
        control_->setAttribute(Qt::WA_InputMethodEnabled, mode != ImeMode::imDisable);
    }
    mode_ = mode;
}

void ImeSettings::setUseDefaultIME(bool on) {
    // Turning it off only clears the flag; the name and mode taken earlier stay.
    useDefault_ = on;
    if (on) {
        name_ = DefaultImeName();
        setImeMode(DefaultImeMode());
    }
}

void ImeSettings::focused() const {
    // A closed or disabled method asks for Latin input, which needs no name.
    const bool latin = mode_ == ImeMode::imClose || mode_ == ImeMode::imDisable;
    if (latin || !name_.isEmpty()) SwitchIme(name_, mode_);
}

}  // namespace zuli::components
