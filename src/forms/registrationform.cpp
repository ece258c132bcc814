/*
 * Places a title line and three multi-line fields, each inside the group box for its record text,
 * and loads them through the shared steps.
 */
#include "forms/registrationform.h"

RegistrationForm::RegistrationForm(QWidget* parent) : RecordForm(KindRegistration, parent)
{
    setObjectName(QStringLiteral("registrationForm"));
    addTitleLine({24, 4, 192, 12});
    addGroupBox(1, {15, 17, 210, 39});
    addField({"name", true, {24, 28, 192, 23}, 1});
    addGroupBox(2, {15, 57, 210, 57});
    addField({"code", true, {24, 68, 192, 40}, 2});
    addGroupBox(3, {15, 117, 210, 39});
    addField({"other", true, {24, 127, 192, 23}, 3});
}

void RegistrationForm::loadRecord()
{
    loadAllTexts();
}
