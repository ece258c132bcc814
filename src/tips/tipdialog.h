#pragma once

#include "tips/tipoftheday.h"

#include <QDialog>

class SettingsStore;
class TipPanel;
class QCheckBox;
class QPushButton;

// "Tip of the Day". Building it reads the next tip; closing it, in any way, stores the position
// after that tip, so every build moves the tips on by one, also when it is not shown. OK stores
// the "Show tips on startup" choice.
class TipDialog : public QDialog
{
    Q_OBJECT

public:
    // The store must outlive the dialog.
    TipDialog(const QString& tipsFilePath, SettingsStore& store, QWidget* parent = nullptr);
    ~TipDialog() override;

    const TipOfTheDay& tips() const { return m_tips; }
    TipPanel* panel() const { return m_panel; }

    // Shows the dialog modally; with no tip, beeps and shows nothing. Returns the dialog's result,
    // Rejected when nothing was shown.
    int showTip();

    // Start-up: the tip is read, and shown only when the user wants tips at start-up.
    static void showAtStartUp(QWidget* parent);
    // "Tip of the day...": shown whatever the start-up choice.
    static void showTipOfTheDay(QWidget* parent);

public slots:
    void accept() override;
    void done(int result) override;

private:
    void nextTip();
    void placeControls();

    TipOfTheDay m_tips;
    TipPanel* m_panel;
    QCheckBox* m_showOnStartUp;
    QPushButton* m_ok;
    QPushButton* m_next;
};
