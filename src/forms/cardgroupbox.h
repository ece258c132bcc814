#pragma once

#include <QGroupBox>

// A group box drawn flat on the card: a thin line round the group, broken at the top by the
// centred caption, and no fill of its own, so the card shows through.
class CardGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit CardGroupBox(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
