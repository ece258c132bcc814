#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;
struct Settings;

// The one way the program asks for a password or a file name, or shows a recommendation, from
// inside a flow. The program installs a handler that shows the real dialogs; a test scripts the
// answers, so no flow ever waits on a modal dialog it cannot see.
class PromptService
{
public:
    // The file dialogs' filters and the suffix added to a name typed without one.
    static constexpr const char* FileFilter = "Quillory Files (*.qly);;All Files (*.*)";
    static constexpr const char* DefaultSuffix = "qly";

    // The "Password Required" dialog.
    struct PasswordRequest
    {
        // Read when the dialog opens: the unlock password a checked prompt compares with.
        const Settings* settings = nullptr;
        // On: OK is accepted only with the unlock password. Off: any text is handed back.
        bool check = true;
        // Empty: the dialog's own "Please enter your password".
        QString prompt;
        QWidget* parent = nullptr;
    };

    // The "Unlock Password" dialog, where a new unlock password is typed twice.
    struct UnlockPasswordRequest
    {
        const Settings* settings = nullptr; // the "Security recommendations" option
        // On for the first password (locking), off for Change Password.
        bool warnOnCancel = true;
        // The main window; without one no recommendation is shown.
        QWidget* parent = nullptr;
    };

    enum class FileDialog { Open, SaveAs };

    struct FileRequest
    {
        FileDialog dialog = FileDialog::Open;
        // Save As: the name offered; Open: a file or folder to start in. May be empty.
        QString path;
        QWidget* parent = nullptr;
        // The file types offered, in QFileDialog's form; empty for FileFilter.
        QString filter = {};
        // The type selected when the dialog opens; empty for the first.
        QString selectedFilter = {};
        // Where the type the user left selected goes, when the caller wants it.
        QString* chosenFilter = nullptr;
    };

    class Handler
    {
    public:
        virtual ~Handler() = default;
        // The typed bytes after OK; nothing after Cancel.
        virtual std::optional<QByteArray> askPassword(const PasswordRequest& request) = 0;
        // The new password (both boxes agreed) after OK; nothing after Cancel.
        virtual std::optional<QByteArray> askUnlockPassword(const UnlockPasswordRequest& request) = 0;
        // The "Recommendation" dialog's result.
        virtual int showRecommendation(const QString& text, QWidget* parent) = 0;
        // The chosen file's path; empty when the dialog was cancelled.
        virtual QString askFileName(const FileRequest& request) = 0;
    };

    // Where Open and Save As start for a document without a path: the folder of the most recent
    // document that is still there, else the user's Documents folder, else the home folder.
    static QString startFolder(const QStringList& recentFiles);

    static std::optional<QByteArray> askPassword(const PasswordRequest& request);
    static std::optional<QByteArray> askUnlockPassword(const UnlockPasswordRequest& request);
    static int showRecommendation(const QString& text, QWidget* parent);
    static QString askFileName(const FileRequest& request);

    // Not owned; the handler stays installed until replaced. With none installed every prompt
    // counts as cancelled, so nothing is ever done on an answer nobody gave.
    static Handler* setHandler(Handler* handler);
    static Handler* handler();
};

// Installs a handler for one scope and puts the previous one back after it.
class ScopedPromptHandler
{
public:
    explicit ScopedPromptHandler(PromptService::Handler* handler)
        : m_previous(PromptService::setHandler(handler))
    {}
    ~ScopedPromptHandler() { PromptService::setHandler(m_previous); }
    ScopedPromptHandler(const ScopedPromptHandler&) = delete;
    ScopedPromptHandler& operator=(const ScopedPromptHandler&) = delete;

private:
    PromptService::Handler* m_previous;
};
