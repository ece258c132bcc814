/*
 * Lays out a title line and one group box around a single field tied to record text 3, and loads
 * every text into it.
 */
#include "forms/miscellaneousform.h"

MiscellaneousForm::MiscellaneousForm(QWidget* parent) : RecordForm(KindMiscellaneous, parent)
{
    setObjectName(QStringLiteral("miscellaneousForm"));
    addTitleLine({7, 4, 226, 12});
    addGroupBox(3, {7, 16, 226, 145});
    addField({"text", true, {13, 28, 213, 127}, 3});
}

void MiscellaneousForm::loadRecord()
{
    loadAllTexts();
}
