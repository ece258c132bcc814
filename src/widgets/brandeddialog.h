#pragma once

#include <QDialog>
#include <QStyle>

class QLabel;
class QVBoxLayout;

// The look the password and recommendation dialogs share: Arial 8, an icon at the top left, the
// dialog's own controls beside it, and the greyed-out "Quillory" in the lower right corner.
class BrandedDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char* FontFamily = "Arial";
    static constexpr int FontPointSize = 8;
    static constexpr const char* BrandText = "Quillory";

protected:
    BrandedDialog(QStyle::StandardPixmap icon, const QString& caption, QWidget* parent);

    // Where a dialog lays out its own controls, right of the icon.
    QVBoxLayout* contentLayout() const { return m_content; }

private:
    QVBoxLayout* m_content;
};
