#pragma once

#include "security/generatoroptions.h"
#include "security/passwordgenerator.h"
#include "security/randomsource.h"
#include "security/secretbuffer.h"
#include "widgets/brandeddialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class StrengthLine;

// "Password Generator": a password of random characters or a pass phrase of words, made again on
// every change of the options or on Generate, with its strength. Use hands the password to the
// caller, which puts it where it belongs; the dialog writes it nowhere.
class PasswordGeneratorDialog : public BrandedDialog
{
    Q_OBJECT

public:
    explicit PasswordGeneratorDialog(const GeneratorOptions& options = {}, QWidget* parent = nullptr,
                                     RandomSource& random = RandomSource::system());
    ~PasswordGeneratorDialog() override;

    // The options as the user left them, for the caller to keep.
    GeneratorOptions options() const;
    // The password shown; after Use, the one chosen; empty after Cancel.
    const SecretBuffer& password() const { return m_password; }
    // Bits of randomness in the password shown.
    double entropyBits() const { return m_entropyBits; }

public slots:
    void generate();
    void reject() override;

private:
    void showOptions(const GeneratorOptions& options);
    void optionsChanged();
    void forget();

    PasswordGenerator m_generator;
    SecretBuffer m_password;
    double m_entropyBits = 0;
    QByteArray m_separator;
    QRadioButton* m_charactersRadio;
    QSpinBox* m_lengthSpin;
    QCheckBox* m_upperCheck;
    QCheckBox* m_lowerCheck;
    QCheckBox* m_digitsCheck;
    QCheckBox* m_symbolsCheck;
    QCheckBox* m_lookAlikesCheck;
    QRadioButton* m_wordsRadio;
    QSpinBox* m_wordsSpin;
    QLineEdit* m_passwordEdit;
    StrengthLine* m_strengthLine;
    QPushButton* m_generateButton;
    QPushButton* m_useButton;
    QPushButton* m_cancelButton;
};
