#pragma once

#include "app/messageservice.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Stands in for the message boxes during a test: answers from a queue, remembers every box in the
// order shown, and fails the running test at once when a box comes with no answer queued.
class ScriptedMessages : public CMessageService::Handler
{
public:
    ScriptedMessages();
    ~ScriptedMessages() override;
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void answerNext(MessageAnswer answer, int times = 1);
    int pendingAnswers() const { return int(m_answers.size()); }

    const QList<MessageRequest>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear();

    MessageAnswer answer(const MessageRequest& request) override;

private:
    QQueue<MessageAnswer> m_answers;
    QList<MessageRequest> m_shown;
    CMessageService::Handler* m_previous;
};
