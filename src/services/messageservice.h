#pragma once

#include <QList>
#include <QString>
#include <QStringList>

enum class MessageIcon { Exclamation, Stop, Question, Information };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct MessageRequest
{
    QString text;
    MessageIcon icon = MessageIcon::Exclamation;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
};

// A question answered by one of several buttons with words of their own.
struct ChoiceRequest
{
    QString text;
    QStringList choices;
    // The button Enter presses.
    int defaultChoice = 0;
};

// The one way the program tells the user something or asks a question. The program installs a
// handler that shows a message box; a tool prints; a test scripts the answers and reads back what
// was shown.
class MessageService
{
public:
    static constexpr const char* Caption = "Quillory";
    static constexpr int NoChoice = -1;

    class Handler
    {
    public:
        virtual ~Handler() = default;
        virtual MessageAnswer answer(const MessageRequest& request) = 0;
        // The index of the chosen button, or NoChoice when the box was closed without one. Where
        // nobody can be asked, nothing is chosen.
        virtual int choose(const ChoiceRequest& request);
    };

    static MessageAnswer show(const MessageRequest& request);
    static MessageAnswer show(const QString& text, MessageIcon icon = MessageIcon::Exclamation);
    static MessageAnswer ask(const QString& text, MessageButtons buttons = MessageButtons::YesNo,
                             MessageAnswer defaultAnswer = MessageAnswer::Yes);
    // The index of the chosen button in request.choices, or NoChoice.
    static int choose(const ChoiceRequest& request);

    // Not owned; the handler stays installed until replaced. Null restores the fallback, which
    // writes the text to standard error and takes the default answer.
    static Handler* setHandler(Handler* handler);
    static Handler* handler();
};

// Installs a handler for one scope and puts the previous one back after it.
class ScopedMessageHandler
{
public:
    explicit ScopedMessageHandler(MessageService::Handler* handler)
        : m_previous(MessageService::setHandler(handler))
    {}
    ~ScopedMessageHandler() { MessageService::setHandler(m_previous); }
    ScopedMessageHandler(const ScopedMessageHandler&) = delete;
    ScopedMessageHandler& operator=(const ScopedMessageHandler&) = delete;

private:
    MessageService::Handler* m_previous;
};
