#pragma once

#include "mainwindow/keystates.h"

#include <QStatusBar>
#include <QTimer>

#include <array>
#include <functional>

class QLabel;

// The main window's status bar: the message pane (menu prompts, or "Ready"), the CAP, NUM and
// SCRL panes, and the date pane. While a menu is open the message pane takes the whole bar.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    // The key pane stands left of the lock keys; it is numbered last to keep the others' numbers.
    enum Pane { MessagePane, CapsPane, NumPane, ScrollPane, DatePane, KeyPane, PaneCount };

    static constexpr int ClockInterval = 60000;
    static constexpr const char* IdleText = "Ready";
    // The key pane: a short word, said whole in its tooltip.
    static constexpr const char* PasswordKeyText = "password";
    static constexpr const char* PasswordKeyTip = "password: saving keys the file with your unlock password";
    static constexpr const char* NoPasswordKeyText = "no password";
    static constexpr const char* NoPasswordKeyTip = "no password: readable by anyone with Quillory";

    explicit StatusBar(QWidget* parent = nullptr);
    ~StatusBar() override;

    QLabel* pane(int index) const;
    QString paneText(int index) const;

    // A prompt in the message pane; no text shows the idle text.
    void setMessage(const QString& text);

    // The idle-time update: today's date and the lock keys.
    void refresh();

    // Which key the next save of the document uses: its unlock password, or the pass phrase built
    // into the program.
    void showDocumentKey(bool password);
    // Today's date as the C library's "%x" writes it in the user's locale.
    static QString todayText();

    using KeyStateReader = std::function<KeyStates()>;
    void setKeyStateReader(KeyStateReader reader);

    // Runs for the whole life of the bar; its only task is to bring the idle-time update at least
    // once a period.
    QTimer& clock() { return m_clock; }

    // The menu events: a menu popping up, an item being highlighted, the menus closing.
    void menuPopup();
    void menuSelect();
    void menusClosed();
    bool takesWholeBar() const { return m_saved; }

signals:
    // The clock ticked: time for the idle-time update.
    void clockTicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshKeyStates();
    void refreshDate();

    std::array<QLabel*, PaneCount> m_panes{};
    QTimer m_clock;
    KeyStateReader m_readKeyStates;
    // The layout of the other panes while the message pane takes the whole bar.
    std::array<bool, PaneCount> m_savedVisible{};
    bool m_saved = false;
    bool m_savingAllowed = false;
};
