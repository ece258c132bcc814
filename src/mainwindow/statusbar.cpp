/*
 * Builds the status bar from labels: a stretching message pane, then permanent panes for the
 * document key, the three lock keys and the date. A timer refreshes the date and the lock keys
 * every ClockInterval and then emits clockTicked. An application-wide event filter also refreshes
 * the lock keys when one is released or the application is activated. While a menu is open, the
 * panes from CapsPane onward are hidden and their visibility remembered; menuSelect must have run
 * first to allow this.
 */
#include "mainwindow/statusbar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <ctime>

namespace {

// In the order caps, num, scroll, to match the panes from CapsPane onward in refreshKeyStates.
const char* const KeyTexts[] = {"CAP", "NUM", "SCRL"};

} // namespace

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent), m_readKeyStates(readKeyStates)
{
    setObjectName(QStringLiteral("statusBar"));
    for (int i = 0; i < PaneCount; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("statusPane%1").arg(i));
        m_panes[std::size_t(i)] = label;
    }
    addWidget(m_panes[MessagePane], 1);
    addPermanentWidget(m_panes[KeyPane]);
    m_panes[KeyPane]->setAlignment(Qt::AlignCenter);
    // One width for every lock-key pane, that of SCRL plus 8 pixels, so an empty pane keeps its
    // place beside a lit one.
    const int keyWidth = fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 8;
    for (int i = CapsPane; i <= ScrollPane; ++i) {
        m_panes[std::size_t(i)]->setFixedWidth(keyWidth);
        m_panes[std::size_t(i)]->setAlignment(Qt::AlignCenter);
        addPermanentWidget(m_panes[std::size_t(i)]);
    }
    addPermanentWidget(m_panes[DatePane]);
    m_panes[DatePane]->setAlignment(Qt::AlignCenter);
    setMessage(QString());

    m_clock.setInterval(ClockInterval);
    connect(&m_clock, &QTimer::timeout, this, [this] {
        refresh();
        emit clockTicked();
    });
    m_clock.start();
    // The lock keys change the panes as soon as they are let go.
    qApp->installEventFilter(this);
    refresh();
}

StatusBar::~StatusBar() = default;

QLabel* StatusBar::pane(int index) const
{
    return (index >= 0 && index < PaneCount) ? m_panes[std::size_t(index)] : nullptr;
}

QString StatusBar::paneText(int index) const
{
    const QLabel* label = pane(index);
    return label ? label->text() : QString();
}

void StatusBar::setMessage(const QString& text)
{
    // An empty message falls back to IdleText, so the pane is never blank.
    m_panes[MessagePane]->setText(text.isEmpty() ? QString::fromLatin1(IdleText) : text);
}

void StatusBar::refresh()
{
    refreshDate();
    refreshKeyStates();
}

void StatusBar::showDocumentKey(bool password)
{
    QLabel* key = m_panes[KeyPane];
    key->setText(QString::fromLatin1(password ? PasswordKeyText : NoPasswordKeyText));
    key->setToolTip(QString::fromLatin1(password ? PasswordKeyTip : NoPasswordKeyTip));
}

QString StatusBar::todayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128];
    // %x gives the locale's date. strftime returns 0 when the text would not fit 128 bytes, and
    // the pane then gets an empty string.
    const std::size_t length = std::strftime(text, sizeof text, "%x", &local);
    return QString::fromLocal8Bit(text, qsizetype(length));
}

void StatusBar::refreshDate()
{
    QLabel* date = m_panes[DatePane];
    const QString today = todayText();
    // Only a changed date resets the text and width, so most ticks cost just the comparison.
    if (date->text() != today) {
        date->setText(today);
        date->setFixedWidth(date->fontMetrics().horizontalAdvance(today) + 8);
    }
    date->setEnabled(true);
}

void StatusBar::setKeyStateReader(KeyStateReader reader)
{
    m_readKeyStates = std::move(reader);
    refreshKeyStates();
}

void StatusBar::refreshKeyStates()
{
    // With no reader set, every key shows as off.
    const KeyStates states = m_readKeyStates ? m_readKeyStates() : KeyStates{};
    const bool on[] = {states.caps, states.num, states.scroll};
    for (int i = 0; i < 3; ++i)
        m_panes[std::size_t(CapsPane + i)]->setText(on[i] ? QString::fromLatin1(KeyTexts[i]) : QString());
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock)
            refreshKeyStates();
    } else if (event->type() == QEvent::ApplicationActivate) {
        refreshKeyStates();
    }
    return QStatusBar::eventFilter(watched, event);
}

// ---- while a menu is open -----------------------------------------------------------------------

void StatusBar::menuPopup()
{
    // The panes hide only after menuSelect, and once per open menu chain. A second popup while
    // they are saved keeps the first remembered visibility.
    if (m_saved || !m_savingAllowed)
        return;
    for (int i = CapsPane; i < PaneCount; ++i) {
        m_savedVisible[std::size_t(i)] = !m_panes[std::size_t(i)]->isHidden();
        m_panes[std::size_t(i)]->hide();
    }
    m_saved = true;
}

void StatusBar::menuSelect()
{
    m_savingAllowed = true;
}

void StatusBar::menusClosed()
{
    if (m_saved) {
        // Restores what menuPopup remembered, so a pane already hidden before the menu stays
        // hidden. Both flags reset, so the next menu needs another menuSelect before the panes
        // hide again.
        for (int i = CapsPane; i < PaneCount; ++i)
            m_panes[std::size_t(i)]->setVisible(m_savedVisible[std::size_t(i)]);
        m_saved = false;
        m_savingAllowed = false;
    }
    setMessage(QString());
}
