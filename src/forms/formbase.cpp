/*
 * Gives each form the form font, a palette with the card colour and text that reads on it, and a
 * CardPainter that covers the whole background. prepareForDocument fixes the card's size and calls
 * setUpOnce only on its first run, and calls afterInitialUpdate on every run.
 */
#include "forms/formbase.h"

#include "forms/cardpainter.h"
#include "forms/formcolours.h"

#include <QPalette>

FormBase::FormBase(QWidget* parent)
    : QWidget(parent), m_units(formFont()), m_painter(std::make_unique<CardPainter>(this))
{
    setFont(formFont());
    // Labels and group box captions stand on the card, and so need a text colour that reads on it.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, FormColours::card());
    colours.setColor(QPalette::WindowText, FormColours::entryText());
    setPalette(colours);
    // The card painter covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

FormBase::~FormBase() = default;

QFont FormBase::formFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setWeight(QFont::Normal);
    return font;
}

QSize FormBase::designSize() const
{
    return m_units.toPixels(DesignUnits);
}

void FormBase::prepareForDocument(const QSize& paneClientSize)
{
    if (!m_initialised) {
        const QSize design = designSize();
        // For example, a 600 by 300 pane with a 480 by 340 design size gives a 480 by 300 card.
        const QSize fitted = paneClientSize.isEmpty() ? design : paneClientSize.boundedTo(design);
        m_painter->setReferenceRect(QRect(QPoint(0, 0), fitted));
        setUpOnce();
        m_initialised = true;
        // Repaints so the card is drawn at the size just fixed.
        update();
    }
    // Runs on the first call too, after setUpOnce.
    afterInitialUpdate();
}

void FormBase::place(QWidget* child, const QRect& units) const
{
    child->setGeometry(m_units.toPixels(units));
}

void FormBase::paintOnCard(QWidget* child)
{
    QPalette colours = child->palette();
    colours.setColor(QPalette::Window, FormColours::card());
    colours.setColor(QPalette::Base, FormColours::card());
    colours.setColor(QPalette::Disabled, QPalette::Text, FormColours::disabledText());
    child->setPalette(colours);
    // Without autofill the child would not paint the card colour it was just given as its Window
    // role.
    child->setAutoFillBackground(true);
}

void FormBase::paintEvent(QPaintEvent*)
{
    m_painter->paint();
}
