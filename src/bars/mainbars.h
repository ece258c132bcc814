#pragma once

#include "bars/barstack.h"

class FlatToolBar;
class ButtonMenuBar;

// The program's cool bar: the menu bar on the first row, the flat toolbar on the second, and
// the background picture behind both while "Show toolbar bitmap" is on.
class MainBars : public BarStack
{
    Q_OBJECT

public:
    explicit MainBars(QWidget* parent = nullptr);

    ButtonMenuBar* menuBar() const { return m_menuBar; }
    FlatToolBar* toolBar() const { return m_toolBar; }

    // Shows or hides the background picture behind both bands.
    void setToolbarBitmap(bool on);
    bool hasToolbarBitmap() const { return !backgroundPicture().isNull(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    ButtonMenuBar* m_menuBar;
    FlatToolBar* m_toolBar;
};
