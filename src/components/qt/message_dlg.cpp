/*
 * Builds a message box from a kind and a set of buttons, runs it modally or hands it to the hook,
 * and turns the clicked button into a result. Two maps tie the box's buttons to the set's values:
 * one finds the default and escape buttons, the other reads the answer. The hook and the
 * application title are process-wide and stay until set again.
 */
#include "components/qt/message_dlg.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <map>

namespace zuli::components {

namespace {

MessageDlgHook& hook() {
    static MessageDlgHook h;
    return h;
}

QString fromView(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QMessageBox::Icon iconOf(TMsgDlgType kind) {
    switch (kind) {
        case TMsgDlgType::mtWarning:
            return QMessageBox::Warning;
        case TMsgDlgType::mtError:
            return QMessageBox::Critical;
        case TMsgDlgType::mtInformation:
            return QMessageBox::Information;
        case TMsgDlgType::mtConfirmation:
            return QMessageBox::Question;
        case TMsgDlgType::mtCustom:
            break;
    }
    return QMessageBox::NoIcon;
}

// Roles steer where the platform places a button. They do not decide the result, so mbYes and
// mbAll can share one and still be told apart.
QMessageBox::ButtonRole roleOf(TMsgDlgBtn b) {
    switch (b) {
        case TMsgDlgBtn::mbYes:
        case TMsgDlgBtn::mbAll:
        case TMsgDlgBtn::mbYesToAll:
            return QMessageBox::YesRole;
        case TMsgDlgBtn::mbNo:
        case TMsgDlgBtn::mbNoToAll:
            return QMessageBox::NoRole;
        case TMsgDlgBtn::mbOK:
        case TMsgDlgBtn::mbRetry:
        case TMsgDlgBtn::mbIgnore:
            return QMessageBox::AcceptRole;
        case TMsgDlgBtn::mbCancel:
        case TMsgDlgBtn::mbAbort:
            return QMessageBox::RejectRole;
        case TMsgDlgBtn::mbHelp:
            return QMessageBox::HelpRole;
    }
    return QMessageBox::InvalidRole;
}

}  // namespace

// An empty function brings the modal loop back.
void SetMessageDlgHook(MessageDlgHook h) { hook() = std::move(h); }

namespace {
QString& applicationTitle() {
    static QString title;
    return title;
}
}  // namespace

void SetApplicationTitle(const QString& title) { applicationTitle() = title; }

QString ApplicationTitle() {
    // An empty title counts as not set, so the platform's display name is used until one is given.
    return applicationTitle().isEmpty() ? QGuiApplication::applicationDisplayName()
                                        : applicationTitle();
}

TModalResult ChineseMessageDlg(const QString& text, TMsgDlgType kind, TMsgDlgButtons buttons,
                               QWidget* parent) {
    QMessageBox box(parent);
    box.setIcon(iconOf(kind));
    box.setText(text);
    const std::string_view title = MessageTitle(kind);
    box.setWindowTitle(title.empty() ? ApplicationTitle() : fromView(title));

    // A box needs a button to be answered with, so an empty set becomes a lone OK.
    if (buttons.empty()) buttons = TMsgDlgButtons{TMsgDlgBtn::mbOK};
    // Keyed by the pointers addButton returned, because clickedButton gives back the same pointer.
    // The box owns the buttons, so these maps must not outlive it.
    std::map<QAbstractButton*, TMsgDlgBtn> pressed;
    std::map<TMsgDlgBtn, QPushButton*> made;
    for (TMsgDlgBtn b : buttons.ordered()) {
        QPushButton* button = box.addButton(fromView(ButtonCaption(b)), roleOf(b));
        pressed[button] = b;
        made[b] = button;
    }
    if (auto d = DefaultButton(buttons)) box.setDefaultButton(made[*d]);
    // Qt reports this button as clicked when the box is closed with Esc.
    if (auto e = EscapeButton(buttons)) box.setEscapeButton(made[*e]);

    if (hook()) {
        hook()(box);
    } else {
        box.exec();
    }
    // A null clickedButton, as after a hook that clicks nothing, is not in the map and gives
    // mrNone.
    const auto it = pressed.find(box.clickedButton());
    return it == pressed.end() ? TModalResult::mrNone : ButtonResult(it->second);
}

}  // namespace zuli::components
