#pragma once

#include "forms/recordform.h"

// The form of a Registration record: the registered name, the registration code and other
// information, all multi-line.
class CFormReg : public CRecordForm
{
    Q_OBJECT

public:
    enum FieldIndex { Name, Code, Other };

    explicit CFormReg(QWidget* parent = nullptr);

    void LoadRecord();
};
