#pragma once
// The machine's default input method, read once from the "Vantor" settings, and the switch
// that controls ask for when they get the focus.

#include <QString>
#include <functional>

class QSettings;
class QWidget;

namespace zuli::components {

enum class ImeMode { imDisable, imClose, imOpen, imDontCare, imChinese };

// The name stored under "IME_NAME" ("注音" when missing, empty or unreadable). Read on first
// use unless LoadDefaultIme ran before.
QString DefaultImeName();
ImeMode DefaultImeMode();

// Reads "IME_NAME" of the organisation "Vantor" (user scope, falling back to the machine's);
// a missing or empty value is written as "注音" first. Errors never reach the user.
void LoadDefaultIme();
void LoadDefaultIme(QSettings& settings);

// Switching the platform's input method by name. By default the switch does nothing; the
// program installs BusImeSwitcher (input_method_bus.h), a test may install its own.
using ImeSwitcher = std::function<void(const QString& name, ImeMode mode)>;
void SetImeSwitcher(ImeSwitcher switcher);
void SwitchIme(const QString& name, ImeMode mode);

// The input-method settings of one control.
class ImeSettings {
  public:
    explicit ImeSettings(QWidget* control) : control_(control) {}

    const QString& ImeName() const { return name_; }
    void setImeName(const QString& name) { name_ = name; }
    ImeMode mode() const { return mode_; }
    void setImeMode(ImeMode mode);

    bool UseDefaultIME() const { return useDefault_; }
    // Turning it on takes the default name and mode as the control's own.
    void setUseDefaultIME(bool on);

    // Called when the control gets the focus: switches to the named method, or to Latin input
    // when the mode is closed or disabled.
    void focused() const;

  private:
    QWidget* control_;
    QString name_;
    ImeMode mode_ = ImeMode::imDontCare;
    bool useDefault_ = false;
};

}  // namespace zuli::components
