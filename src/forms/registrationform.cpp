#include "forms/registrationform.h"

RegistrationForm::RegistrationForm(QWidget* parent) : RecordForm(parent)
{
    setObjectName(QStringLiteral("registrationForm"));
    addTitleLine({24, 4, 192, 12});
    addGroupBox("Registration Name", {15, 17, 210, 39});
    addField({"name", true, {24, 28, 192, 23}, "Registration Name", "Full name program is registered to", 1});
    addGroupBox("Registration Key / Unlock Code", {15, 57, 210, 57});
    addField({"code", true, {24, 68, 192, 40}, "Registration Code", "Code supplied by software vendor", 2});
    addGroupBox("Other Information", {15, 117, 210, 39});
    addField({"other", true, {24, 127, 192, 23}, "Other Information", "Information to remember later", 3});
}

void RegistrationForm::loadRecord()
{
    loadAllTexts();
}
