#pragma once

#include "services/messageservice.h"

class QWidget;

// Shows the program's messages as modal message boxes with the caption "Quillory".
class MessageBoxHandler : public MessageService::Handler
{
public:
    MessageAnswer answer(const MessageRequest& request) override;
    int choose(const ChoiceRequest& request) override;
};
