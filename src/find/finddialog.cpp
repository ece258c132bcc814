/*
 * Builds the Find dialog at fixed dialog-unit positions, fills its search box from the shared
 * history and searches the hierarchy model by folder name, record name or data-field text.
 * initDialog runs once before exec; with a skip count and a search text it searches at once, so
 * Find Next can end the dialog before it is shown. runSearch reads the controls into the members,
 * adds a new text to the history and walks the model past skipCount hits. A hit accepts; a
 * continued search without one rejects, and a new search stays open. showMembers and readControls
 * copy between members and controls in opposite directions.
 */
#include "find/finddialog.h"

#include "document/hierarchymodel.h"
#include "document/texts.h"
#include "services/activity.h"
#include "services/messageservice.h"
#include "widgets/dialogunits.h"
#include "widgets/fieldlabel.h"
#include "widgets/sortedcombo.h"
#include "widgets/waitcursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

namespace {

// The search box does not scroll: a character that would not fit its width is not taken.
class FitsWidthValidator : public QValidator
{
public:
    explicit FitsWidthValidator(QLineEdit* edit) : QValidator(edit), m_edit(edit) {}

    // Acceptable or Invalid only, by pixel width: with a 180-pixel contents rect and no text
    // margins the room is 175, so a text 176 pixels wide is refused.
    State validate(QString& input, int& position) const override
    {
        (void)position;
        // The edit's own margins and the cursor take a few pixels of the box.
        constexpr int Margins = 2 * 2 + 1;
        const QMargins text = m_edit->textMargins();
        const int room = m_edit->contentsRect().width() - text.left() - text.right() - Margins;
        return m_edit->fontMetrics().horizontalAdvance(input) <= room ? Acceptable : Invalid;
    }

private:
    QLineEdit* m_edit;
};

// The dialog's fixed size in dialog units, turned into pixels at the end of the constructor.
const QSize DesignSize(174, 95);

} // namespace

FindDialog::FindDialog(const HierarchyModel& model, QStringList& history, QWidget* parent)
    : QDialog(parent), m_model(model), m_history(history), m_searchBox(new SortedCombo(this)),
      m_matchCaseCheck(new QCheckBox(QStringLiteral("Match case"), this)),
      m_exactCheck(new QCheckBox(QStringLiteral("Exact matches only"), this)),
      m_scopes(new QButtonGroup(this)), m_findButton(new QPushButton(QStringLiteral("&Find"), this)),
      m_cancelButton(new QPushButton(QStringLiteral("&Cancel"), this))
{
    setObjectName(QStringLiteral("findDlg"));
    setWindowTitle(QStringLiteral("Find"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    const DialogUnits units(font());
    // Every control is placed in dialog units of the dialog's font, so the layout scales with that
    // font.
    const auto place = [&units](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(units.toPixels(QRect(left, top, width, height)));
    };

    auto* label = new QLabel(QStringLiteral("Find:"), this);
    label->setObjectName(QStringLiteral("findLabel"));
    attachLabel(*label, *m_searchBox);
    place(label, 7, 9, 31, 8);

    // The rest of the 66 units is the dropped list's.
    m_searchBox->setObjectName(QStringLiteral("searchBox"));
    // The edit keeps the combo's own height rather than 12 units; only its width comes from the
    // design.
    m_searchBox->setGeometry(QRect(units.toPixels(QRect(45, 7, 122, 12)).topLeft(),
                                   QSize(units.toPixelsX(122), m_searchBox->sizeHint().height())));
    m_searchBox->lineEdit()->setValidator(new FitsWidthValidator(m_searchBox->lineEdit()));

    m_matchCaseCheck->setObjectName(QStringLiteral("matchCaseCheck"));
    place(m_matchCaseCheck, 7, 44, 74, 10);
    m_exactCheck->setObjectName(QStringLiteral("exactCheck"));
    place(m_exactCheck, 7, 54, 81, 10);

    auto* group = new QGroupBox(QStringLiteral("Search"), this);
    group->setObjectName(QStringLiteral("searchGroup"));
    place(group, 90, 24, 77, 43);
    const struct
    {
        const char* name;
        const char* caption;
        int top;
        int width;
    } radios[] = {{"foldersRadio", "Folders", 34, 39},
                  {"recordsRadio", "Records", 44, 43},
                  {"dataFieldsRadio", "Data fields", 54, 48}};
    // The button ids run 0, 1, 2 in array order, the values of the Scope enum, so checkedId()
    // gives the scope directly.
    int scope = Folders;
    for (const auto& each : radios) {
        auto* radio = new QRadioButton(QString::fromLatin1(each.caption), this);
        radio->setObjectName(QString::fromLatin1(each.name));
        // The Tab key passes the radio buttons by.
        radio->setFocusPolicy(Qt::ClickFocus);
        place(radio, 103, each.top, each.width, 10);
        m_scopes->addButton(radio, scope++);
    }

    m_findButton->setObjectName(QStringLiteral("findButton"));
    m_findButton->setDefault(true);
    m_findButton->setAutoDefault(true);
    place(m_findButton, 38, 74, 50, 14);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    place(m_cancelButton, 97, 74, 50, 14);
    // The Find button does not close the dialog itself; runSearch decides whether it ends.
    connect(m_findButton, &QPushButton::clicked, this, &FindDialog::runSearch);
    connect(m_cancelButton, &QPushButton::clicked, this, &FindDialog::reject);

    setTabOrder(m_searchBox, m_matchCaseCheck);
    setTabOrder(m_matchCaseCheck, m_exactCheck);
    setTabOrder(m_exactCheck, m_findButton);
    setTabOrder(m_findButton, m_cancelButton);
    setFixedSize(units.toPixels(DesignSize));
    showMembers();
}

FindDialog::~FindDialog() = default;

void FindDialog::setSearch(const QString& text, bool matchCase, bool exact, int scope)
{
    m_searchText = text;
    m_matchCase = matchCase;
    m_exact = exact;
    // An out-of-range scope, such as 5, becomes Records, since showMembers checks the button with
    // that id and there is none for other values.
    m_scope = (scope >= Folders && scope <= DataFields) ? scope : Records;
    showMembers();
}

void FindDialog::showMembers()
{
    m_searchBox->setEditText(m_searchText);
    m_matchCaseCheck->setChecked(m_matchCase);
    m_exactCheck->setChecked(m_exact);
    m_scopes->button(m_scope)->setChecked(true);
}

void FindDialog::readControls()
{
    m_searchText = m_searchBox->currentText();
    m_matchCase = m_matchCaseCheck->isChecked();
    m_exact = m_exactCheck->isChecked();
    m_scope = m_scopes->checkedId();
}

bool FindDialog::initDialog()
{
    // A second call repeats no set-up and only reports whether the dialog is still running, so
    // exec after a direct call does not fill the history twice.
    if (m_initialised)
        return !m_ended;
    m_initialised = true;
    // The records must not lock under the dialog; the next sign of activity restarts the timer.
    Activity::instance().stopIdleTimer();
    for (const QString& text : std::as_const(m_history))
        m_searchBox->addSortedItem(text);
    // No history entry is made current, so the box shows the text that showMembers sets.
    m_searchBox->setCurrentIndex(-1);
    showMembers();
    m_searchBox->setFocus();

    // A skip count with no text to continue is dropped, and the dialog opens as a new search.
    if (m_skipCount != 0) {
        if (!m_searchText.isEmpty())
            runSearch();
        else
            m_skipCount = 0;
    }
    return !m_ended;
}

int FindDialog::exec()
{
    // When the opening already accepted or rejected the dialog, result() passes that outcome on
    // without showing it.
    if (!initDialog())
        return result();
    return QDialog::exec();
}

QModelIndex FindDialog::walk() const
{
    const QByteArray text = Texts::encode(m_searchText);
    switch (m_scope) {
    case Folders:
        // The model passes over the first skipCount matches: a skip count of 2 returns the third
        // match.
        return m_model.findFolder(text, m_exact, m_matchCase, m_skipCount);
    case DataFields:
        return m_model.findText(text, m_exact, m_matchCase, m_skipCount);
    case Records:
    default:
        return m_model.findRecord(QModelIndex(), text, m_exact, m_matchCase, m_skipCount);
    }
}

void FindDialog::runSearch()
{
    readControls();
    // A text already in the box, in any letter case, is not added again, so the history keeps one
    // spelling of it.
    if (m_searchBox->findIgnoringCase(m_searchText) < 0) {
        m_history.append(m_searchText);
        m_searchBox->addSortedItem(m_searchText);
    }
    {
        const WaitCursor wait;
        // The hit is kept as a persistent index, so it still follows its row if the model changes
        // after the dialog closes.
        m_hit = walk();
    }
    if (m_hit.isValid()) {
        // Marks the dialog as ended, so an initDialog that searched at once returns false and exec
        // does not show it.
        m_ended = true;
        accept();
        return;
    }
    // A nonzero skip count means a continued search that has run out; the rejection makes
    // FindCommands::findNext set the match counter back to 0.
    if (m_skipCount != 0) {
        MessageService::show(QString::fromLatin1(NoMoreMatchesMessage), MessageIcon::Information);
        m_ended = true;
        reject();
        return;
    }
    MessageService::show(QString::fromLatin1(NoMatchMessage), MessageIcon::Information);
    // The text stays in the box for another try.
    m_searchBox->setFocus();
}
