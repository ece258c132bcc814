#pragma once

#include "forms/recordform.h"
#include "security/generatoroptions.h"

class QPushButton;
class StrengthLine;

// The form of a Password record: user name, password and notes, and a button that shows or hides
// the password. A record with a password always opens hidden, and a hidden password field takes no
// typing: each keystroke or paste is removed at once and the record is never written. Generate...
// opens the password generator, whose choice goes in as if typed; a line under the field rates
// what it holds.
class PasswordForm : public RecordForm
{
    Q_OBJECT

public:
    enum FieldIndex { UserName, Password, Notes };

    explicit PasswordForm(QWidget* parent = nullptr);

    // Fills the form from the selected record; the tree passes false. A record without a password
    // is always shown: an empty one, or "Password", which files from earlier Quillory versions
    // hold for none.
    void loadRecord(bool showPassword);

    bool isPasswordShown() const { return m_showPassword; }
    QPushButton* showHideButton() const { return m_showHide; }
    QPushButton* generateButton() const { return m_generate; }
    StrengthLine* strengthLine() const { return m_strength; }

    // Puts a password in the field as the user's own entry, showing the password first.
    void enterPassword(const QString& password);

protected:
    void afterInitialUpdate() override;
    void fieldChanged(int index) override;
    // As a selection does: the password hidden again.
    void reloadRecord() override { loadRecord(false); }
    void recordTextChanged(int recordText) override;

private:
    void onShowHideClicked();
    void setButtonImage();
    void onGenerateClicked();
    void rateField();

    QPushButton* m_showHide = nullptr;
    QPushButton* m_generate = nullptr;
    StrengthLine* m_strength = nullptr;
    // As the user left them in the generator, for the next time.
    GeneratorOptions m_generatorOptions;
    bool m_showPassword = false;
};
