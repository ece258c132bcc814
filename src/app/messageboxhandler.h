#pragma once

#include "app/messageservice.h"

class QWidget;

// Shows the program's messages as modal message boxes with the caption "Quillory".
class CMessageBoxHandler : public CMessageService::Handler
{
public:
    MessageAnswer answer(const MessageRequest& request) override;
};
