#pragma once

#include "services/messageservice.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

// Stands in for the message boxes during a test: answers from a queue, remembers every box in the
// order shown, and fails the running test at once when a box comes with no answer queued.
class ScriptedMessages : public MessageService::Handler
{
public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void answerNext(MessageAnswer answer, int times = 1);
    // One answer, given after whileShown has run: what happens while the box waits for the user,
    // such as the idle lock.
    void answerNext(MessageAnswer answer, std::function<void()> whileShown);
    // The button of the next choice question, by index; MessageService::NoChoice closes the box.
    void chooseNext(int choice);
    int pendingAnswers() const { return int(m_answers.size() + m_choices.size()); }

    // Every box in order; a choice question shows as a question with its text.
    const QList<MessageRequest>& shown() const { return m_shown; }
    // The buttons of each choice question, in order.
    const QList<QStringList>& choicesShown() const { return m_choicesShown; }
    QStringList texts() const;
    void clear();

    MessageAnswer answer(const MessageRequest& request) override;
    int choose(const ChoiceRequest& request) override;

private:
    struct Scripted
    {
        MessageAnswer answer;
        std::function<void()> whileShown;
    };

    QQueue<Scripted> m_answers;
    QQueue<int> m_choices;
    QList<MessageRequest> m_shown;
    QList<QStringList> m_choicesShown;
    MessageService::Handler* m_previous;
};
