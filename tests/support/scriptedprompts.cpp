/*
 * Answers password, unlock password, recommendation and file prompts while it is the installed
 * prompt handler, and restores the previous handler on destruction. Each prompt is logged in
 * m_asked first. takeAnswer then checks the queue for its kind and fails the running test when it
 * is empty, and the prompt returns its cancel value: nullopt, 0 or an empty path.
 */
#include "scriptedprompts.h"

#include <QTest>

ScriptedPrompts::ScriptedPrompts() : m_previous(PromptService::setHandler(this)) {}

ScriptedPrompts::~ScriptedPrompts()
{
    PromptService::setHandler(m_previous);
}

void ScriptedPrompts::typePassword(const QByteArray& typed)
{
    m_passwords.enqueue(typed);
}

void ScriptedPrompts::cancelPassword()
{
    // The nullopt in the queue is returned as is, standing for Cancel.
    m_passwords.enqueue(std::nullopt);
}

void ScriptedPrompts::typeUnlockPassword(const QByteArray& password)
{
    m_unlockPasswords.enqueue(password);
}

void ScriptedPrompts::cancelUnlockPassword()
{
    m_unlockPasswords.enqueue(std::nullopt);
}

void ScriptedPrompts::answerRecommendation(int result)
{
    m_recommendations.enqueue(result);
}

void ScriptedPrompts::chooseFile(const QString& path, const QString& type)
{
    m_fileNames.enqueue({path, type});
}

// Counts only the four answer queues, not the log or the remembered file types.
int ScriptedPrompts::pendingAnswers() const
{
    return int(m_passwords.size() + m_unlockPasswords.size() + m_recommendations.size() + m_fileNames.size());
}

QList<ScriptedPrompts::Asked> ScriptedPrompts::asked(Kind kind) const
{
    QList<Asked> result;
    // Filters the full log by kind, keeping the order shown.
    for (const Asked& each : m_asked) {
        if (each.kind == kind)
            result << each;
    }
    return result;
}

QStringList ScriptedPrompts::texts(Kind kind) const
{
    QStringList result;
    for (const Asked& each : asked(kind))
        result << each.text;
    return result;
}

void ScriptedPrompts::clear()
{
    m_passwords.clear();
    m_unlockPasswords.clear();
    m_recommendations.clear();
    m_fileNames.clear();
    m_asked.clear();
}

bool ScriptedPrompts::takeAnswer(Kind kind, const QString& what)
{
    // Only the queue of the same kind counts: a queued password does not answer a file dialog.
    bool queued = false;
    switch (kind) {
    case Kind::Password:
        queued = !m_passwords.isEmpty();
        break;
    case Kind::UnlockPassword:
        queued = !m_unlockPasswords.isEmpty();
        break;
    case Kind::Recommendation:
        queued = !m_recommendations.isEmpty();
        break;
    case Kind::FileName:
        queued = !m_fileNames.isEmpty();
        break;
    }
    if (!queued)
        QTest::qFail(qPrintable(QStringLiteral("unexpected prompt: %1").arg(what)), __FILE__, __LINE__);
    return queued;
}

std::optional<QByteArray> ScriptedPrompts::askPassword(const PromptService::PasswordRequest& request)
{
    // Logged before the answer is taken, so an unexpected prompt still shows in asked().
    m_asked << Asked{Kind::Password, request.prompt, request.check, request.parent};
    if (!takeAnswer(Kind::Password, QStringLiteral("password \"%1\"").arg(request.prompt)))
        return std::nullopt;
    return m_passwords.dequeue();
}

std::optional<QByteArray>
ScriptedPrompts::askUnlockPassword(const PromptService::UnlockPasswordRequest& request)
{
    m_asked << Asked{Kind::UnlockPassword, QString(), request.warnOnCancel, request.parent};
    if (!takeAnswer(Kind::UnlockPassword, QStringLiteral("unlock password")))
        return std::nullopt;
    return m_unlockPasswords.dequeue();
}

int ScriptedPrompts::showRecommendation(const QString& text, QWidget* parent)
{
    m_asked << Asked{Kind::Recommendation, text, false, parent};
    if (!takeAnswer(Kind::Recommendation, QStringLiteral("recommendation \"%1\"").arg(text)))
        return 0;
    return m_recommendations.dequeue();
}

QString ScriptedPrompts::askFileName(const PromptService::FileRequest& request)
{
    const bool saveAs = request.dialog == PromptService::FileDialog::SaveAs;
    m_asked << Asked{Kind::FileName, request.path, saveAs, request.parent};
    // Stored before the queue is checked, so an unexpected file dialog still leaves its types for
    // offeredTypes().
    m_offeredTypes = request.filter;
    m_openedWithType = request.selectedFilter;
    if (!takeAnswer(Kind::FileName, saveAs ? QStringLiteral("Save As") : QStringLiteral("Open")))
        return QString();
    const auto [path, type] = m_fileNames.dequeue();
    // With no type queued, the chosen filter stays the one the dialog opened with, so
    // chooseFile("a.qly") reports selectedFilter; a null chosenFilter skips this.
    if (request.chosenFilter)
        *request.chosenFilter = type.isEmpty() ? request.selectedFilter : type;
    return path;
}
