/*
 * Builds a message box from a kind and a set of buttons, runs it and turns the clicked button into
 * a ModalResult. Captions, titles and the default and escape choices come from the caption
 * helpers; this code maps them onto QMessageBox. The hook and the application title are
 * process-wide values behind accessor functions, read anew for each box.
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
    // A static inside the function is built at first use, so the hook can be set even while other
    // statics are being initialised.
    static MessageDlgHook h;
    return h;
}

QString fromView(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QMessageBox::Icon iconOf(MessageType kind) {
    switch (kind) {
        case MessageType::mtWarning:
            return QMessageBox::Warning;
        case MessageType::mtError:
            return QMessageBox::Critical;
        case MessageType::mtInformation:
            return QMessageBox::Information;
        case MessageType::mtConfirmation:
            return QMessageBox::Question;
        case MessageType::mtCustom:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(MessageButton b) {
    // The role steers where the platform places a button; the result does not depend on it, as it
    // is looked up by the button itself.
    switch (b) {
        case MessageButton::mbYes:
        case MessageButton::mbAll:
        case MessageButton::mbYesToAll:
            return QMessageBox::YesRole;
        case MessageButton::mbNo:
        case MessageButton::mbNoToAll:
            return QMessageBox::NoRole;
        case MessageButton::mbOK:
        case MessageButton::mbRetry:
        case MessageButton::mbIgnore:
            return QMessageBox::AcceptRole;
        case MessageButton::mbCancel:
        case MessageButton::mbAbort:
            return QMessageBox::RejectRole;
        case MessageButton::mbHelp:
            return QMessageBox::HelpRole;
    }
    return QMessageBox::InvalidRole;
}

}  // namespace

void SetMessageDlgHook(MessageDlgHook h) { hook() = std::move(h); }

namespace {
QString& applicationTitle() {
    static QString title;
    return title;
}
}  // namespace

void SetApplicationTitle(const QString& title) { applicationTitle() = title; }

QString ApplicationTitle() {
    return applicationTitle().isEmpty() ? QGuiApplication::applicationDisplayName()
                                        : applicationTitle();
}

ModalResult ChineseMessageDlg(const QString& text, MessageType kind, MessageButtons buttons,
                              QWidget* parent) {
    QMessageBox box(parent);
    box.setIcon(iconOf(kind));
    box.setText(text);
    const std::string_view title = MessageTitle(kind);
    box.setWindowTitle(title.empty() ? ApplicationTitle() : fromView(title));

    // A box needs a way out, so an empty set becomes a lone OK before the default and escape
    // buttons are chosen from it.
    if (buttons.empty()) buttons = MessageButtons{MessageButton::mbOK};
    std::map<QAbstractButton*, MessageButton> pressed;
    std::map<MessageButton, QPushButton*> made;
    for (MessageButton b : buttons.ordered()) {
        QPushButton* button = box.addButton(fromView(ButtonCaption(b)), roleOf(b));
        pressed[button] = b;
        made[b] = button;
    }
    if (auto d = DefaultButton(buttons)) box.setDefaultButton(made[*d]);
    if (auto e = EscapeButton(buttons)) box.setEscapeButton(made[*e]);

    if (hook()) {
        hook()(box);
    } else {
        box.exec();
    }
    // clickedButton() is null when nothing was clicked, for instance by a hook that leaves the box
    // alone; null is not in the map, so the result is mrNone.
    const auto it = pressed.find(box.clickedButton());
    return it == pressed.end() ? ModalResult::mrNone : ButtonResult(it->second);
}

}  // namespace zuli::components
