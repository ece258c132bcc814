#pragma once

#include "options/optionspage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
struct Settings;

// "General": the delete confirmations, the start-up choices and the sound and toolbar picture.
class GeneralPage : public OptionsPage
{
    Q_OBJECT

public:
    // The "..." button's file types.
    static constexpr const char* BrowseFilter = "Quillory files (*.qly);;All files (*.*)";

    // Fills the page from the settings. The tip flag is read from the store, where the tip dialog
    // may have changed it, and copied into the settings at once.
    explicit GeneralPage(Settings& settings, QWidget* parent = nullptr);

    QString title() const override;
    QString helpTopic() const override;
    void apply() override;

signals:
    // After each apply: whether the toolbar shows its background picture.
    void toolbarBitmapChanged(bool on);

private:
    void reloadLastFileClicked();
    void loadDefaultFileClicked();
    void browse();
    void updateFileNameEnabled();

    Settings& m_settings;
    QCheckBox* m_confirmDeleteFolder;
    QCheckBox* m_confirmDeleteRecord;
    QCheckBox* m_tipOfTheDay;
    QCheckBox* m_reloadLastFile;
    QCheckBox* m_loadDefaultFile;
    QLineEdit* m_defaultFileName;
    QPushButton* m_browse;
    QCheckBox* m_useSoundEffects;
    QCheckBox* m_showToolbarBitmap;
};
