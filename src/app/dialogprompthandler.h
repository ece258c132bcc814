#pragma once

#include "app/promptservice.h"

// Answers the program's prompts with the real dialogs: the two password dialogs, the
// recommendation and the Open and Save As file dialogs.
class CDialogPromptHandler : public CPromptService::Handler
{
public:
    std::optional<QByteArray> askPassword(const CPromptService::PasswordRequest& request) override;
    std::optional<QByteArray>
    askUnlockPassword(const CPromptService::UnlockPasswordRequest& request) override;
    int showRecommendation(const QString& text, QWidget* parent) override;
    QString askFileName(const CPromptService::FileRequest& request) override;
};
