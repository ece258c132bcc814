#pragma once

#include <QDialog>

#include <array>

class GeneralPage;
class SecurityPage;
class OptionsPage;
class QDialogButtonBox;
class QPushButton;
class QTabWidget;
struct Settings;

// "Quillory Options": the General and Security pages with OK, Cancel and Apply. OK and Apply apply
// every page that has been shown; Cancel applies nothing but leaves earlier Applies in force.
//
// The main window restarts its idle lock timer, builds the sheet over itself (the parent is taken
// as the main window), connects toolbarBitmapChanged to SetToolbarBitmap and runs it modally.
class OptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OptionsDialog(Settings& settings, QWidget* mainWindow = nullptr);
    ~OptionsDialog() override;

    GeneralPage* generalPage() const { return m_general; }
    SecurityPage* securityPage() const { return m_security; }
    OptionsPage* currentPage() const;
    QPushButton* applyButton() const { return m_apply; }

    // Applies every page that has been shown, then greys out Apply until the next change.
    void applyShownPages();

signals:
    // The General page was applied: the toolbar shows its background picture or not.
    void toolbarBitmapChanged(bool on);
    // OK or Apply put the shown pages in force.
    void applied();

public slots:
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::array<OptionsPage*, 2> pages() const;

    QTabWidget* m_tabs;
    GeneralPage* m_general;
    SecurityPage* m_security;
    QDialogButtonBox* m_buttons;
    QPushButton* m_apply;
};
