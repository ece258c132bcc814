#pragma once

#include "widgets/dialogunits.h"

#include <QSize>
#include <QWidget>

#include <memory>

class CardPainter;

// What every right-pane form shares: the form font and its dialog units, the painted card with
// the statics on it, and the initial update whose first run sets the form up once.
class FormBase : public QWidget
{
    Q_OBJECT

public:
    // Every form is designed on a 240 by 168 unit template.
    static constexpr QSize DesignUnits{240, 168};

    explicit FormBase(QWidget* parent = nullptr);
    ~FormBase() override;

    FormBase(const FormBase&) = delete;
    FormBase& operator=(const FormBase&) = delete;

    // Run when a document is created or opened. The first run fixes the card to the pane's client
    // size, shrunk to the form's design size (an empty size, a pane not laid out yet, counts as
    // the design size), and sets the form up; later runs leave both alone.
    void prepareForDocument(const QSize& paneClientSize);
    bool isInitialised() const { return m_initialised; }

    QSize designSize() const;
    const DialogUnits& dialogUnits() const { return m_units; }
    const CardPainter& cardPainter() const { return *m_painter; }

    // "MS Sans Serif" 8 points, or the closest the system has.
    static QFont formFont();

protected:
    // The one-time set-up of the first initial update.
    virtual void setUpOnce() {}
    // The end of every initial update.
    virtual void afterInitialUpdate() {}

    // Puts a child at its design position.
    void place(QWidget* child, const QRect& units) const;
    // A static control (a picture, the title line) gets the card colour as its background.
    static void paintOnCard(QWidget* child);

    void paintEvent(QPaintEvent* event) override;

private:
    DialogUnits m_units;
    std::unique_ptr<CardPainter> m_painter;
    bool m_initialised = false;
};
