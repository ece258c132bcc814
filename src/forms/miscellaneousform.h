#pragma once

#include "forms/recordform.h"

// The form of a Miscellaneous record: one free multi-line text, the record's third. The record's
// first and second texts are never shown, read or changed here.
class MiscellaneousForm : public RecordForm
{
    Q_OBJECT

public:
    enum FieldIndex { Text };

    explicit MiscellaneousForm(QWidget* parent = nullptr);

    void loadRecord();

protected:
    void reloadRecord() override { loadRecord(); }
};
