#pragma once

#include <QToolButton>

// A flat text button of the menu bar. Besides the mouse hover it can be lit from the keyboard,
// and it never grabs the menu's mnemonic as a shortcut of its own: the bar handles mnemonics.
class MenuBarButton : public QToolButton
{
    Q_OBJECT

public:
    explicit MenuBarButton(const QString& text, QWidget* parent = nullptr);

    void setHot(bool hot);
    bool isHot() const { return m_hot; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_hot = false;
};
