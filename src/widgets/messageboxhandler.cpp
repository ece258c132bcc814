/*
 * Turns MessageService requests into modal QMessageBoxes. The service's icons, button sets and
 * default answers are mapped to Qt's values, and the button pressed is mapped back to a
 * MessageAnswer. Free-form choices become buttons in order, and the choice is returned as an
 * index.
 */
#include "widgets/messageboxhandler.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Exclamation:
        break;
    }
    // Exclamation, and any value not listed in the switch, falls through to a warning icon.
    return QMessageBox::Warning;
}

QMessageBox::StandardButtons boxButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton boxButton(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Yes:
        return QMessageBox::Yes;
    case MessageAnswer::No:
        return QMessageBox::No;
    case MessageAnswer::Cancel:
        return QMessageBox::Cancel;
    case MessageAnswer::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// Any other code, Ok included, comes back as Ok; for example, closing an Ok box with Escape
// answers Ok.
MessageAnswer answerOf(int button)
{
    switch (button) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        return MessageAnswer::Ok;
    }
}

} // namespace

MessageAnswer MessageBoxHandler::answer(const MessageRequest& request)
{
    // The box is parented to whichever window is active at the time, which may be none.
    QMessageBox box(boxIcon(request.icon), QString::fromLatin1(MessageService::Caption), request.text,
                    boxButtons(request.buttons), QApplication::activeWindow());
    box.setDefaultButton(boxButton(request.defaultAnswer));
    // A Yes/No box has no Cancel, so Escape and the close button are made to answer No.
    if (request.buttons == MessageButtons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    return answerOf(box.exec());
}

int MessageBoxHandler::choose(const ChoiceRequest& request)
{
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(MessageService::Caption), request.text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    QList<QAbstractButton*> buttons;
    for (const QString& choice : request.choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    // A default index outside the list is ignored, and Qt picks the default button itself.
    if (request.defaultChoice >= 0 && request.defaultChoice < buttons.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons[request.defaultChoice]));
    box.exec();
    // If the box closed without one of the choice buttons being pressed, indexOf gives -1, which
    // becomes NoChoice.
    const int chosen = int(buttons.indexOf(box.clickedButton()));
    return chosen >= 0 ? chosen : MessageService::NoChoice;
}
