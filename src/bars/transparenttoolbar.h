#pragma once

#include <QToolBar>

// A horizontal toolbar of 16 x 15 pixel button pictures that sizes itself to its buttons, stays
// where its band puts it and paints no panel of its own, so the band beneath shows through.
class TransparentToolBar : public QToolBar
{
    Q_OBJECT

public:
    static constexpr QSize ImageSize{16, 15};

    explicit TransparentToolBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
