/*
 * Forwards each prompt to the installed handler, held in a file-level pointer. With none
 * installed, each prompt returns its cancelled result: no password, zero for the recommendation,
 * or an empty file name. startFolder needs no handler and picks a starting folder from the recent
 * files.
 */
#include "services/promptservice.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

PromptService::Handler* g_handler = nullptr;

// What a dialog returns when it is closed with Cancel.
constexpr int Rejected = 0;

} // namespace

QString PromptService::startFolder(const QStringList& recentFiles)
{
    // Never the current folder: that is the program's own, a build folder or /usr/local/bin.
    for (const QString& file : recentFiles) {
        // The recent files' folders are tried in list order and the first that still exists wins,
        // so "/a/doc.qly" gives "/a" while /a is there.
        const QFileInfo folder(QFileInfo(file).absolutePath());
        if (!file.isEmpty() && folder.isDir())
            return folder.absoluteFilePath();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

std::optional<QByteArray> PromptService::askPassword(const PasswordRequest& request)
{
    return g_handler ? g_handler->askPassword(request) : std::nullopt;
}

std::optional<QByteArray> PromptService::askUnlockPassword(const UnlockPasswordRequest& request)
{
    return g_handler ? g_handler->askUnlockPassword(request) : std::nullopt;
}

int PromptService::showRecommendation(const QString& text, QWidget* parent)
{
    return g_handler ? g_handler->showRecommendation(text, parent) : Rejected;
}

QString PromptService::askFileName(const FileRequest& request)
{
    return g_handler ? g_handler->askFileName(request) : QString();
}

// Returns the previous handler, so ScopedPromptHandler can restore it.
PromptService::Handler* PromptService::setHandler(Handler* handler)
{
    Handler* previous = g_handler;
    g_handler = handler;
    return previous;
}

PromptService::Handler* PromptService::handler()
{
    return g_handler;
}
