/*
 * Lays out a title line, one group box and one field marked 3 on the form, and loads every text
 * into it.
 */
#include "forms/formmisc.h"

CFormMisc::CFormMisc(QWidget* parent) : CRecordForm(parent)
{
    setObjectName(QStringLiteral("formMisc"));
    addTitleLine({7, 4, 226, 12});
    addGroupBox("Miscellaneous Information", {7, 16, 226, 145});
    addField({"text", true, {13, 28, 213, 127}, "Misc. Information", nullptr, 3});
}

void CFormMisc::LoadRecord()
{
    loadAllTexts();
}
