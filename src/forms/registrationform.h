#pragma once

#include "forms/recordform.h"

// The form of a Registration record: the registered name, the registration code and other
// information, all multi-line.
class RegistrationForm : public RecordForm
{
    Q_OBJECT

public:
    enum FieldIndex { Name, Code, Other };

    explicit RegistrationForm(QWidget* parent = nullptr);

    void loadRecord();

protected:
    void reloadRecord() override { loadRecord(); }
};
