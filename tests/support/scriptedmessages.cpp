#include "scriptedmessages.h"

#include <QTest>

ScriptedMessages::ScriptedMessages() : m_previous(CMessageService::setHandler(this)) {}

ScriptedMessages::~ScriptedMessages()
{
    CMessageService::setHandler(m_previous);
}

void ScriptedMessages::answerNext(MessageAnswer answer, int times)
{
    for (int i = 0; i < times; ++i)
        m_answers.enqueue(answer);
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
    m_shown.clear();
}

MessageAnswer ScriptedMessages::answer(const MessageRequest& request)
{
    m_shown << request;
    if (m_answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected message box: \"%1\"").arg(request.text)), __FILE__,
                     __LINE__);
        return MessageAnswer::Cancel;
    }
    return m_answers.dequeue();
}
