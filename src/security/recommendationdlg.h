#pragma once

#include "security/brandeddialog.h"

class QPushButton;
class QTextEdit;
struct CSettings;

// "Recommendation": shows one security recommendation.
class CRecommendationDlg : public CBrandedDialog
{
    Q_OBJECT

public:
    explicit CRecommendationDlg(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }

private:
    QString m_text;
    QTextEdit* m_textArea;
    QPushButton* m_ok;
};

// Shows a recommendation and returns the dialog's result, or -1 without showing anything when
// there is no main window or "Security recommendations" is off. The dialog sits over
// dialogParent, or over the main window when there is none.
int ShowRecommendation(const QString& text, const CSettings& settings, QWidget* mainWindow,
                       QWidget* dialogParent = nullptr);
