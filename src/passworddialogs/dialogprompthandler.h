#pragma once

#include "services/promptservice.h"

// Answers the program's prompts with the real dialogs: the two password dialogs, the
// recommendation and the Open and Save As file dialogs.
class DialogPromptHandler : public PromptService::Handler
{
public:
    std::optional<QByteArray> askPassword(const PromptService::PasswordRequest& request) override;
    std::optional<QByteArray> askUnlockPassword(const PromptService::UnlockPasswordRequest& request) override;
    int showRecommendation(const QString& text, QWidget* parent) override;
    QString askFileName(const PromptService::FileRequest& request) override;
};
