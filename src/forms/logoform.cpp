#include "forms/logoform.h"

#include "forms/formpictures.h"

#include <QLabel>

LogoForm::LogoForm(QWidget* parent) : FormBase(parent)
{
    setObjectName(QStringLiteral("logoForm"));
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("logo"));
    // Drawn for the screen's scale, so that it is as sharp at 2 as at 1.
    const QPixmap picture = FormPictures::logo(devicePixelRatioF());
    m_logo->setPixmap(picture);
    paintOnCard(m_logo);
    // A picture control takes its picture's size at its design position.
    m_logo->setGeometry(QRect(dialogUnits().toPixels(QRect(153, 128, 80, 21)).topLeft(),
                              picture.deviceIndependentSize().toSize()));
}
