/*
 * Builds the generator dialog's controls, loads the caller's options into them and makes a fresh
 * password whenever an option changes or Generate is clicked. optionsChanged keeps the enabled
 * states and the length minimum in step with the chosen mode and classes, then calls generate.
 * generate asks the PasswordGenerator for a password built from options() and shows it with its
 * strength. A failed generation goes through forget, as Cancel does, which empties the password
 * and disables Use, so password() holds something only while a password is on show.
 */
#include "passworddialogs/passwordgeneratordialog.h"

#include "passworddialogs/strengthline.h"
#include "security/wordlist.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <bit>

namespace {

// The minimum width of the password field, counted in widths of the letter M.
constexpr int PasswordFieldCharacters = 48;

// Makes one character-class check box and gives it its object name.
QCheckBox* classBox(const QString& text, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

PasswordGeneratorDialog::PasswordGeneratorDialog(const GeneratorOptions& options, QWidget* parent,
                                                 RandomSource& random)
    : BrandedDialog(QStyle::SP_MessageBoxInformation, QStringLiteral("Password Generator"), parent),
      m_generator(random, WordList::builtIn()),
      m_charactersRadio(new QRadioButton(QStringLiteral("&Characters"), this)),
      m_lengthSpin(new QSpinBox(this)),
      m_upperCheck(classBox(QStringLiteral("&Upper case letters (A-Z)"), "upperCheck", this)),
      m_lowerCheck(classBox(QStringLiteral("&Lower case letters (a-z)"), "lowerCheck", this)),
      m_digitsCheck(classBox(QStringLiteral("&Digits (0-9)"), "digitsCheck", this)),
      m_symbolsCheck(classBox(QStringLiteral("&Symbols (!#$%&&@ ...)"), "symbolsCheck", this)),
      m_lookAlikesCheck(
          classBox(QStringLiteral("Leave out l&ook-alikes (I l 1 | O 0 o ` ' \")"), "lookAlikesCheck", this)),
      m_wordsRadio(new QRadioButton(QStringLiteral("&Words"), this)), m_wordsSpin(new QSpinBox(this)),
      m_passwordEdit(new QLineEdit(this)), m_strengthLine(new StrengthLine(this)),
      m_generateButton(new QPushButton(QStringLiteral("&Generate"), this)),
      m_useButton(new QPushButton(QStringLiteral("Use"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    m_charactersRadio->setObjectName(QStringLiteral("charactersRadio"));
    m_wordsRadio->setObjectName(QStringLiteral("wordsRadio"));
    m_lengthSpin->setObjectName(QStringLiteral("lengthSpin"));
    // The spin boxes' bounds come from the generator's rules. optionsChanged later raises the
    // length minimum to the number of classes chosen.
    m_lengthSpin->setRange(PasswordRules::MinimumLength, PasswordRules::MaximumLength);
    m_wordsSpin->setObjectName(QStringLiteral("wordsSpin"));
    m_wordsSpin->setRange(PassPhraseRules::MinimumWords, PassPhraseRules::MaximumWords);
    m_passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    m_passwordEdit->setAccessibleName(QStringLiteral("Generated password"));
    m_passwordEdit->setReadOnly(true);
    // Look-alikes are told apart best in a fixed-width face.
    m_passwordEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Wide enough for the default six words, which run to about 45 characters.
    m_passwordEdit->setMinimumWidth(m_passwordEdit->fontMetrics().horizontalAdvance(QLatin1Char('M')) *
                                    PasswordFieldCharacters);
    m_strengthLine->setObjectName(QStringLiteral("strengthLine"));
    m_generateButton->setObjectName(QStringLiteral("generateButton"));
    m_useButton->setObjectName(QStringLiteral("useButton"));
    // Use is the default button, so Enter takes the password shown.
    m_useButton->setDefault(true);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));

    auto* lengthRow = new QFormLayout;
    lengthRow->addRow(QStringLiteral("Len&gth:"), m_lengthSpin);
    auto* characters = new QVBoxLayout;
    // Indents the character options under their radio button; the words row below gets the same
    // 20-pixel indent.
    characters->setContentsMargins(20, 0, 0, 0);
    characters->addLayout(lengthRow);
    for (QCheckBox* box : {m_upperCheck, m_lowerCheck, m_digitsCheck, m_symbolsCheck, m_lookAlikesCheck})
        characters->addWidget(box);
    auto* wordsRow = new QFormLayout;
    wordsRow->setContentsMargins(20, 0, 0, 0);
    wordsRow->addRow(QStringLiteral("&Number of words:"), m_wordsSpin);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_generateButton);
    buttons->addStretch(1);
    buttons->addWidget(m_useButton);
    buttons->addWidget(m_cancelButton);

    contentLayout()->addWidget(m_charactersRadio);
    contentLayout()->addLayout(characters);
    contentLayout()->addWidget(m_wordsRadio);
    contentLayout()->addLayout(wordsRow);
    contentLayout()->addWidget(m_passwordEdit);
    contentLayout()->addWidget(m_strengthLine);
    contentLayout()->addLayout(buttons);

    // Options are loaded before any signal is connected, so loading makes no passwords. The single
    // optionsChanged call at the end sets the enabled states and makes the first password.
    showOptions(options);
    for (QRadioButton* radio : {m_charactersRadio, m_wordsRadio})
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            // Switching mode toggles both radios, one off and one on. Reacting only to the one
            // turned on makes one password per switch.
            if (on)
                optionsChanged();
        });
    for (QSpinBox* spin : {m_lengthSpin, m_wordsSpin})
        connect(spin, &QSpinBox::valueChanged, this, &PasswordGeneratorDialog::optionsChanged);
    for (QCheckBox* box : {m_upperCheck, m_lowerCheck, m_digitsCheck, m_symbolsCheck, m_lookAlikesCheck})
        connect(box, &QCheckBox::toggled, this, &PasswordGeneratorDialog::optionsChanged);
    connect(m_generateButton, &QPushButton::clicked, this, &PasswordGeneratorDialog::generate);
    connect(m_useButton, &QPushButton::clicked, this, &PasswordGeneratorDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &PasswordGeneratorDialog::reject);
    optionsChanged();
    m_generateButton->setFocus();
}

PasswordGeneratorDialog::~PasswordGeneratorDialog()
{
    // Clears the field's copy of the password text as the dialog goes.
    m_passwordEdit->clear();
}

void PasswordGeneratorDialog::showOptions(const GeneratorOptions& options)
{
    // Blocks the signals of all nine option widgets until the function returns, so no change
    // signal fires while each widget is set, whatever is connected at the time.
    const QSignalBlocker blockers[] = {
        QSignalBlocker(m_charactersRadio), QSignalBlocker(m_wordsRadio),   QSignalBlocker(m_lengthSpin),
        QSignalBlocker(m_wordsSpin),       QSignalBlocker(m_upperCheck),   QSignalBlocker(m_lowerCheck),
        QSignalBlocker(m_digitsCheck),     QSignalBlocker(m_symbolsCheck), QSignalBlocker(m_lookAlikesCheck)};
    const bool words = options.kind == GeneratorOptions::Kind::Words;
    m_charactersRadio->setChecked(!words);
    m_wordsRadio->setChecked(words);
    const PasswordRules& rules = options.characters;
    // A password needs some class to draw from: none at all is taken as the default, all four.
    const CharacterClasses classes =
        rules.classes & AllCharacterClasses ? rules.classes : AllCharacterClasses;
    m_upperCheck->setChecked(classes.testFlag(CharacterClass::Upper));
    m_lowerCheck->setChecked(classes.testFlag(CharacterClass::Lower));
    m_digitsCheck->setChecked(classes.testFlag(CharacterClass::Digits));
    m_symbolsCheck->setChecked(classes.testFlag(CharacterClass::Symbols));
    m_lookAlikesCheck->setChecked(rules.withoutLookAlikes);
    m_lengthSpin->setValue(rules.length);
    m_wordsSpin->setValue(options.words.words);
    // The separator has no control. It is kept here only so that options() hands it back
    // unchanged.
    m_separator = options.words.separator;
}

GeneratorOptions PasswordGeneratorDialog::options() const
{
    GeneratorOptions options;
    options.kind =
        m_wordsRadio->isChecked() ? GeneratorOptions::Kind::Words : GeneratorOptions::Kind::Characters;
    // Each field is read from its control, so the result matches what is shown. This holds even in
    // words mode, where the character controls are disabled but keep their state.
    options.characters.length = m_lengthSpin->value();
    options.characters.classes.setFlag(CharacterClass::Upper, m_upperCheck->isChecked());
    options.characters.classes.setFlag(CharacterClass::Lower, m_lowerCheck->isChecked());
    options.characters.classes.setFlag(CharacterClass::Digits, m_digitsCheck->isChecked());
    options.characters.classes.setFlag(CharacterClass::Symbols, m_symbolsCheck->isChecked());
    options.characters.withoutLookAlikes = m_lookAlikesCheck->isChecked();
    options.words.words = m_wordsSpin->value();
    options.words.separator = m_separator;
    return options;
}

void PasswordGeneratorDialog::optionsChanged()
{
    const bool words = m_wordsRadio->isChecked();
    const QList<QCheckBox*> classBoxes{m_upperCheck, m_lowerCheck, m_digitsCheck, m_symbolsCheck};
    const auto checked = std::count_if(classBoxes.cbegin(), classBoxes.cend(),
                                       [](const QCheckBox* box) { return box->isChecked(); });
    // The last class chosen cannot be left out, and the length holds one of each class.
    for (QCheckBox* box : classBoxes)
        box->setEnabled(!words && !(checked == 1 && box->isChecked()));
    // In words mode every character control is disabled, but its state stays and is used again on
    // switching back.
    m_lookAlikesCheck->setEnabled(!words);
    m_lengthSpin->setEnabled(!words);
    // Example: with Upper and Digits ticked, checked is 2 and the minimum is the larger of
    // MinimumLength and 2. Ticking and unticking boxes moves the minimum with them.
    m_lengthSpin->setMinimum(std::max<int>(PasswordRules::MinimumLength, int(checked)));
    m_wordsSpin->setEnabled(words);
    // Called last, after the minimum may have changed the length, so the password uses the final
    // settings.
    generate();
}

void PasswordGeneratorDialog::generate()
{
    // options() is read fresh from the controls on each call, so Generate and option changes take
    // the same path.
    std::optional<GeneratedPassword> made = m_generator.generate(options());
    if (!made) {
        // These options give no password: nothing stays on show and Use is disabled.
        forget();
        return;
    }
    m_password = std::move(made->text);
    m_entropyBits = made->entropyBits;
    m_passwordEdit->setText(QString::fromUtf8(m_password.view()));
    // Shows the start of a password that is longer than the field.
    m_passwordEdit->setCursorPosition(0);
    // Passes the generator's own bit count along with the text instead of rating the text alone.
    m_strengthLine->rateGenerated(m_password.view(), m_entropyBits);
    m_useButton->setEnabled(true);
}

void PasswordGeneratorDialog::forget()
{
    m_password.clear();
    m_entropyBits = 0;
    m_passwordEdit->clear();
    m_strengthLine->clearRating();
    m_useButton->setEnabled(false);
}

void PasswordGeneratorDialog::reject()
{
    // Forgets first, so password() is empty once Cancel or Escape has closed the dialog.
    forget();
    BrandedDialog::reject();
}
