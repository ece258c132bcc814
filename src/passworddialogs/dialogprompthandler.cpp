/*
 * Turns each prompt request into a modal dialog and hands back what the user gave, or an empty
 * result on cancel. Each method builds its dialog on the stack, runs it with exec(), reads the
 * answer and lets the dialog go, so nothing is kept between calls. The password methods fall back
 * to a shared default Settings when the request carries none. The file method takes its Open or
 * Save As behaviour and its default suffix from the request.
 */
#include "passworddialogs/dialogprompthandler.h"

#include "passworddialogs/passwordrequireddialog.h"
#include "passworddialogs/recommendationdialog.h"
#include "passworddialogs/unlockpassworddialog.h"
#include "services/settings.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace {

// Stands in when a caller has no settings at hand: no password to check, recommendations on.
const Settings& settingsOr(const Settings* settings)
{
    // Built once on first use and kept for the program's life, so the returned reference stays
    // valid after the call.
    static const Settings defaults;
    return settings ? *settings : defaults;
}

} // namespace

std::optional<QByteArray> DialogPromptHandler::askPassword(const PromptService::PasswordRequest& request)
{
    PasswordRequiredDialog dialog(settingsOr(request.settings), request.check, request.prompt,
                                  request.parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The optional is built from these bytes before the dialog's destructor passes them to
    // wipeSecret.
    return dialog.entered();
}

std::optional<QByteArray>
DialogPromptHandler::askUnlockPassword(const PromptService::UnlockPasswordRequest& request)
{
    UnlockPasswordDialog dialog(settingsOr(request.settings), request.warnOnCancel, request.parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

int DialogPromptHandler::showRecommendation(const QString& text, QWidget* parent)
{
    RecommendationDialog dialog(text, parent);
    // The exec() result, QDialog::Accepted or Rejected, goes back unchanged.
    return dialog.exec();
}

QString DialogPromptHandler::askFileName(const PromptService::FileRequest& request)
{
    const bool open = request.dialog == PromptService::FileDialog::Open;
    const QString filter =
        request.filter.isEmpty() ? QString::fromLatin1(PromptService::FileFilter) : request.filter;
    QFileDialog dialog(request.parent, open ? QStringLiteral("Open") : QStringLiteral("Save As"),
                       request.path, filter);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // With the program's own filter the suffix is fixed. With a caller's filter it follows the
    // chosen type: "Text (*.txt *.log)" gives "txt", and a filter with no "*.ext" clears it.
    if (request.filter.isEmpty()) {
        dialog.setDefaultSuffix(QString::fromLatin1(PromptService::DefaultSuffix));
    } else {
        // A name typed without a suffix gets the one of the file type chosen.
        const auto followFilter = [&dialog](const QString& nameFilter) {
            static const QRegularExpression firstPattern(QStringLiteral("\\*\\.(\\w+)"));
            dialog.setDefaultSuffix(firstPattern.match(nameFilter).captured(1));
        };
        followFilter(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    }
    if (!request.path.isEmpty() && !open)
        dialog.selectFile(request.path);
    if (!request.selectedFilter.isEmpty())
        dialog.selectNameFilter(request.selectedFilter);
    // Cancel gives an empty name and leaves chosenFilter untouched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (request.chosenFilter)
        *request.chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().constFirst();
}
