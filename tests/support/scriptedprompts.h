#pragma once

#include "services/promptservice.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Stands in for the password dialogs, the recommendation and the file dialogs during a test:
// answers each kind of prompt from its own queue, remembers every prompt in the order shown, and
// fails the running test at once when a prompt comes with no answer queued.
class ScriptedPrompts : public PromptService::Handler
{
public:
    enum class Kind { Password, UnlockPassword, Recommendation, FileName };

    struct Asked
    {
        Kind kind;
        QString text;    // the password prompt, the recommendation, or the path offered to a file dialog
        bool flag;       // check (Password), warn on cancel (UnlockPassword), Save As (FileName)
        QWidget* parent; // the dialog's parent
    };

    ScriptedPrompts();
    ~ScriptedPrompts() override;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // OK with this text typed; the "Password Required" dialog.
    void typePassword(const QByteArray& typed);
    void cancelPassword();
    // OK with this password in both boxes; the "Unlock Password" dialog.
    void typeUnlockPassword(const QByteArray& password);
    void cancelUnlockPassword();
    void answerRecommendation(int result);
    // The file dialog returns this path; an empty one means Cancel. With a type, the user left
    // that one selected; without, the one the dialog opened with.
    void chooseFile(const QString& path, const QString& type = {});
    // The file types the last file dialog offered and the one it opened with.
    const QString& offeredTypes() const { return m_offeredTypes; }
    const QString& openedWithType() const { return m_openedWithType; }

    int pendingAnswers() const;
    const QList<Asked>& asked() const { return m_asked; }
    QList<Asked> asked(Kind kind) const;
    QStringList texts(Kind kind) const;
    void clear();

    std::optional<QByteArray> askPassword(const PromptService::PasswordRequest& request) override;
    std::optional<QByteArray> askUnlockPassword(const PromptService::UnlockPasswordRequest& request) override;
    int showRecommendation(const QString& text, QWidget* parent) override;
    QString askFileName(const PromptService::FileRequest& request) override;

private:
    bool takeAnswer(Kind kind, const QString& what);

    QQueue<std::optional<QByteArray>> m_passwords;
    QQueue<std::optional<QByteArray>> m_unlockPasswords;
    QQueue<int> m_recommendations;
    QQueue<std::pair<QString, QString>> m_fileNames;
    QString m_offeredTypes;
    QString m_openedWithType;
    QList<Asked> m_asked;
    PromptService::Handler* m_previous;
};
