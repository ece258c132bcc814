/*
 * Lays out the common frame of the branded dialogs in a grid. The icon sits in row 0, column 0.
 * The subclass's controls go in a vertical layout in row 0, column 1. The greyed brand label sits
 * in row 1, column 1.
 */
#include "widgets/brandeddialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int IconSize = 32;

} // namespace

BrandedDialog::BrandedDialog(QStyle::StandardPixmap icon, const QString& caption, QWidget* parent)
    : QDialog(parent), m_content(new QVBoxLayout)
{
    setWindowTitle(caption);
    setFont(QFont(QString::fromLatin1(FontFamily), FontPointSize));

    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("iconLabel"));
    iconLabel->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(IconSize, IconSize));
    iconLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Disabled, so the style draws it greyed out like any inactive text.
    auto* brand = new QLabel(QString::fromLatin1(BrandText), this);
    brand->setObjectName(QStringLiteral("brandLabel"));
    brand->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(iconLabel, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addLayout(m_content, 0, 1);
    grid->addWidget(brand, 1, 1, Qt::AlignRight | Qt::AlignBottom);
    // Column 1 takes all the extra width, so the brand label is pushed to the right edge under the
    // controls.
    grid->setColumnStretch(1, 1);
    // The dialog stays at its layout's size hint and cannot be resized; setDesignSize sets the
    // default constraint back when a designed size is wanted.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}
