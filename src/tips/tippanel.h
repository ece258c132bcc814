#pragma once

#include <QImage>
#include <QWidget>

// The painted upper part of the tip dialog: a shaded strip with the bulb, the heading
// "Did you know..." and the tip, word-wrapped in its rectangle.
class TipPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* Heading = "Did you know...";
    // Between the strip's right edge and the tip's rectangle.
    static constexpr int StripGap = 10;
    // Between the bulb's bottom edge and the line below it.
    static constexpr int LineGap = 6;

    explicit TipPanel(QWidget* parent = nullptr);

    // Where the bulb's top-left corner and the tip's rectangle are, in the panel's pixels.
    void setPlaces(const QPoint& bulbPlace, const QRect& tipRect);
    QPoint bulbPlace() const { return m_bulbPlace; }
    QRect tipRect() const { return m_tipRect; }

    void setTip(const QString& tip);
    QString tip() const { return m_tip; }

    // The bulb as drawn on white, before its background takes the strip's colour.
    static QImage bulbPicture();
    // The image with the area of the seed pixel's colour that touches the seed filled with colour.
    static QImage floodFilled(const QImage& image, const QPoint& seed, const QColor& color);

    QColor windowColor() const;
    QColor shadowColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_bulbPlace;
    QRect m_tipRect;
    QString m_tip;
};
