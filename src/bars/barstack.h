#pragma once

#include <QPixmap>
#include <QWidget>

class QVBoxLayout;

// A stack of bands across the top of a window, each band a bar on a row of its own, in the
// button-face colour with button-text coloured text, or over a background picture. The picture
// is laid from the bar's own corner, so it stays put however the bands are arranged.
class BarStack : public QWidget
{
    Q_OBJECT

public:
    explicit BarStack(QWidget* parent = nullptr);

    // Adds the bar as the next band, below the ones already there; the bar becomes a child.
    void addBand(QWidget* bar);
    int bandCount() const;
    QWidget* band(int i) const;

    // A null picture shows none.
    void setBackgroundPicture(const QPixmap& picture);
    const QPixmap& backgroundPicture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_rows;
    QList<QWidget*> m_bands;
    QPixmap m_picture;
};
