#pragma once
// A modal message box with the Chinese title of its kind and Chinese button captions.

#include <QString>
#include <functional>

#include "components/message_captions.h"

class QMessageBox;
class QWidget;

namespace zuli::components {

// The button pressed; mrNone when the box was closed without one (or with Help).
ModalResult ChineseMessageDlg(const QString& text, MessageType kind, MessageButtons buttons,
                              QWidget* parent = nullptr);

// The application's title: the caption of boxes whose kind has none. Kept here rather than as
// the platform's display name, which the platform appends to every window's title.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// Stands in for the modal loop when set (tests, scripted runs): it gets the finished box and
// may click one of its buttons; the result is read from the box afterwards as usual.
using MessageDlgHook = std::function<void(QMessageBox& box)>;
void SetMessageDlgHook(MessageDlgHook hook);

}  // namespace zuli::components
