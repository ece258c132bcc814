#pragma once

#include "widgets/brandeddialog.h"

class QPushButton;
class QTextEdit;
struct Settings;

// "Recommendation": shows one security recommendation.
class RecommendationDialog : public BrandedDialog
{
    Q_OBJECT

public:
    explicit RecommendationDialog(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }

private:
    QString m_text;
    QTextEdit* m_textArea;
    QPushButton* m_ok;
};

// Shows a recommendation and returns the dialog's result, or -1 without showing anything when
// there is no main window or "Security recommendations" is off. The dialog sits over
// dialogParent, or over the main window when there is none.
int showRecommendationDialog(const QString& text, const Settings& settings, QWidget* mainWindow,
                             QWidget* dialogParent = nullptr);
