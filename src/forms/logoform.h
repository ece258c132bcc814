#pragma once

#include "forms/formbase.h"

class QLabel;

// The form shown when no record is: the card with the program's logo at its lower right.
class LogoForm : public FormBase
{
    Q_OBJECT

public:
    explicit LogoForm(QWidget* parent = nullptr);

    QLabel* logo() const { return m_logo; }

private:
    QLabel* m_logo = nullptr;
};
