/*
 * Answers each prompt by building its dialog on the stack, running it modally with exec, and
 * turning a rejection into an empty answer. The password prompts return nullopt on rejection, and
 * the file prompt returns an empty string. When a request carries no settings, a default-built
 * CSettings is used in their place.
 */
#include "app/dialogprompthandler.h"

#include "app/settings.h"
#include "security/passwordrequireddlg.h"
#include "security/recommendationdlg.h"
#include "security/unlockpassworddlg.h"

#include <QFileDialog>

namespace {

// Stands in when a caller has no settings at hand: no password to check, recommendations on.
const CSettings& settingsOr(const CSettings* settings)
{
    static const CSettings defaults;
    return settings ? *settings : defaults;
}

} // namespace

std::optional<QByteArray> CDialogPromptHandler::askPassword(const CPromptService::PasswordRequest& request)
{
    CPasswordRequiredDlg dialog(settingsOr(request.settings), request.check, request.prompt, request.parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.entered();
}

std::optional<QByteArray>
CDialogPromptHandler::askUnlockPassword(const CPromptService::UnlockPasswordRequest& request)
{
    CUnlockPasswordDlg dialog(settingsOr(request.settings), request.warnOnCancel, request.parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

int CDialogPromptHandler::showRecommendation(const QString& text, QWidget* parent)
{
    CRecommendationDlg dialog(text, parent);
    // The dialog's exec result is passed back unchanged, so the caller sees whatever code the
    // dialog ended with.
    return dialog.exec();
}

QString CDialogPromptHandler::askFileName(const CPromptService::FileRequest& request)
{
    const bool open = request.dialog == CPromptService::FileDialog::Open;
    // An empty request filter falls back to CPromptService::FileFilter.
    const QString filter =
        request.filter.isEmpty() ? QString::fromLatin1(CPromptService::FileFilter) : request.filter;
    QFileDialog dialog(request.parent, open ? QStringLiteral("Open") : QStringLiteral("Save As"),
                       request.path, filter);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Open accepts only an existing file; Save As accepts any name and adds the default suffix
    // when the typed name has none.
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QString::fromLatin1(CPromptService::DefaultSuffix));
    // The path is preselected only for Save As; for Open it serves only as the starting location
    // given to the constructor.
    if (!request.path.isEmpty() && !open)
        dialog.selectFile(request.path);
    // An accepted dialog with no selection is treated as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
