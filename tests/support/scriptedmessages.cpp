/*
 * Replaces the global message handler for the object's lifetime and puts the previous one back on
 * destruction. Every box and choice question is logged first, then answered from its own queue,
 * with the running test failed when that queue is empty.
 */
#include "scriptedmessages.h"

#include <QTest>

ScriptedMessages::ScriptedMessages() : m_previous(MessageService::setHandler(this)) {}

ScriptedMessages::~ScriptedMessages()
{
    MessageService::setHandler(m_previous);
}

void ScriptedMessages::answerNext(MessageAnswer answer, int times)
{
    for (int i = 0; i < times; ++i)
        m_answers.enqueue({answer, {}});
}

void ScriptedMessages::answerNext(MessageAnswer answer, std::function<void()> whileShown)
{
    m_answers.enqueue({answer, std::move(whileShown)});
}

void ScriptedMessages::chooseNext(int choice)
{
    m_choices.enqueue(choice);
}

QStringList ScriptedMessages::texts() const
{
    QStringList result;
    for (const MessageRequest& request : m_shown)
        result << request.text;
    return result;
}

void ScriptedMessages::clear()
{
    m_answers.clear();
    m_choices.clear();
    m_shown.clear();
    m_choicesShown.clear();
}

MessageAnswer ScriptedMessages::answer(const MessageRequest& request)
{
    m_shown << request;
    if (m_answers.isEmpty()) {
        // qFail only marks the test failed; the caller still gets Cancel and goes on.
        QTest::qFail(qPrintable(QStringLiteral("unexpected message box: \"%1\"").arg(request.text)), __FILE__,
                     __LINE__);
        return MessageAnswer::Cancel;
    }
    const Scripted next = m_answers.dequeue();
    // Runs while the caller still waits for the answer, before it is returned.
    if (next.whileShown)
        next.whileShown();
    return next.answer;
}

int ScriptedMessages::choose(const ChoiceRequest& request)
{
    // Logged as a question box, so texts() and shown() list choice questions among the messages.
    m_shown << MessageRequest{request.text, MessageIcon::Question, MessageButtons::Ok, MessageAnswer::Ok};
    m_choicesShown << request.choices;
    if (m_choices.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: \"%1\"").arg(request.text)), __FILE__,
                     __LINE__);
        return MessageService::NoChoice;
    }
    return m_choices.dequeue();
}
