#pragma once

#include "bars/coolbar.h"

class CFlatToolBar;
class CMenuBar;

// The program's cool bar: the menu bar on the first row, the flat toolbar on the second, and
// the background picture behind both while "Show toolbar bitmap" is on.
class CMyCoolBar : public CCoolBar
{
    Q_OBJECT

public:
    explicit CMyCoolBar(QWidget* parent = nullptr);

    CMenuBar* menuBar() const { return m_menuBar; }
    CFlatToolBar* toolBar() const { return m_toolBar; }

    // Shows or hides the background picture behind both bands.
    void SetToolbarBitmap(bool on);
    bool hasToolbarBitmap() const { return !backgroundPicture().isNull(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    CMenuBar* m_menuBar;
    CFlatToolBar* m_toolBar;
};
