/*
 * Builds the tip dialog around a TipOfTheDay and places fixed-size controls by converting
 * dialog-unit constants to pixels for the current font. OK goes through accept, which saves the
 * start-up choice. Every close goes through done, which closes the tips and stores the position.
 * The static helpers create a store and a dialog on the stack for each call.
 */
#include "tips/tipdialog.h"

#include "help/programfiles.h"
#include "services/settingsstore.h"
#include "tips/tippanel.h"
#include "widgets/dialogunits.h"
#include "widgets/modaldialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

namespace {

// The dialog's design, in dialog units.
const QSize DialogSize(224, 158);
// These places are relative to the dialog. The panel wants the bulb and the tip relative to
// itself, so placeControls subtracts the panel's pixel top-left from both.
const QRect PanelPlace(7, 7, 210, 124);
const QPoint BulbPlace(12, 12);
const QRect TipPlace(46, 56, 164, 59);
const QRect OkPlace(110, 137, 50, 14);
const QRect NextPlace(167, 137, 50, 14);
const QRect CheckPlace(7, 139, 100, 12);

} // namespace

TipDialog::TipDialog(const QString& tipsFilePath, SettingsStore& store, QWidget* parent)
    : QDialog(parent), m_tips(tipsFilePath, store), m_panel(new TipPanel(this)),
      m_showOnStartUp(new QCheckBox(QStringLiteral("&Show tips on startup"), this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_next(new QPushButton(QStringLiteral("Next tip"), this))
{
    setWindowTitle(QStringLiteral("Tip of the Day"));
    m_panel->setObjectName(QStringLiteral("panel"));
    m_showOnStartUp->setObjectName(QStringLiteral("showOnStartUp"));
    m_ok->setObjectName(QStringLiteral("ok"));
    m_next->setObjectName(QStringLiteral("next"));

    m_showOnStartUp->setChecked(m_tips.startUp());
    // Next is only useful with an open file, because TipOfTheDay::next does nothing without one.
    m_next->setEnabled(m_tips.hasFile());
    // Enter presses OK, so the start-up choice is saved by accept.
    m_ok->setDefault(true);
    m_panel->setTip(m_tips.tip());
    placeControls();

    connect(m_ok, &QPushButton::clicked, this, &TipDialog::accept);
    connect(m_next, &QPushButton::clicked, this, &TipDialog::nextTip);
}

TipDialog::~TipDialog() = default;

void TipDialog::placeControls()
{
    const DialogUnits units(font());
    setFixedSize(units.toPixels(DialogSize));
    const QRect panel = units.toPixels(PanelPlace);
    m_panel->setGeometry(panel);
    // The bulb's point is converted as the top-left of a 1×1 rectangle. Both places are then made
    // relative to the panel.
    m_panel->setPlaces(units.toPixels(QRect(BulbPlace, QSize(1, 1))).topLeft() - panel.topLeft(),
                       units.toPixels(TipPlace).translated(-panel.topLeft()));
    m_ok->setGeometry(units.toPixels(OkPlace));
    m_next->setGeometry(units.toPixels(NextPlace));
    m_showOnStartUp->setGeometry(units.toPixels(CheckPlace));
}

int TipDialog::showTip()
{
    if (!m_tips.hasTip()) {
        QApplication::beep();
        // Nothing is shown, so done is not called; the TipOfTheDay destructor still stores the
        // position.
        return Rejected;
    }
    return ModalDialogs::run(*this);
}

void TipDialog::showAtStartUp(QWidget* parent)
{
    // The store is declared before the dialog, so it is destroyed after it, as the constructor
    // requires.
    SettingsStore store;
    TipDialog dialog(ProgramFiles::current().tipsFilePath(), store, parent);
    // The dialog is built whether or not it is shown, so the tips move on by one either way.
    if (dialog.tips().startUp())
        dialog.showTip();
}

void TipDialog::showTipOfTheDay(QWidget* parent)
{
    SettingsStore store;
    TipDialog dialog(ProgramFiles::current().tipsFilePath(), store, parent);
    dialog.showTip();
}

void TipDialog::accept()
{
    // The choice is saved before QDialog::accept, which itself leads to done and the file's
    // closing.
    m_tips.saveStartUp(m_showOnStartUp->isChecked());
    QDialog::accept();
}

void TipDialog::done(int result)
{
    // OK, Escape and closing the window all pass here; later close calls, such as the
    // destructor's, do nothing.
    m_tips.close();
    QDialog::done(result);
}

void TipDialog::nextTip()
{
    m_tips.next();
    m_panel->setTip(m_tips.tip());
}
