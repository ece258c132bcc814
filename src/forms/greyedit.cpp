/*
 * CGreyEdit finds a form's QLineEdit or QPlainTextEdit by object name and wraps it in a Control,
 * which converts line breaks and forwards text changes to the owner's textChanged signal. An event
 * filter on that edit drives the prompt: gaining the focus sets the upright entry style and
 * empties a field that shows the prompt, and losing it puts the prompt back in a blank field and
 * restyles it. The edit's own text is the only state, so every check compares it with m_prompt. A
 * multi-line control keeps its own setText and setLook from being reported, while a single-line
 * one reports everything.
 */
#include "forms/greyedit.h"

#include "forms/formcolours.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextDocument>

namespace {

// The form of a line break that text() returns and setText() takes; TextControl converts it to and
// from the editor's own separators.
const QString LineBreak = QStringLiteral("\r\n");

// The white space that leaves a field blank: space, tab, line feed, vertical tab, form feed and
// carriage return, and nothing else (a no-break space is an entry).
bool isBlank(const QString& text)
{
    // An empty string passes the loop and counts as blank, so an empty field takes the prompt.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u' ':
        case u'\t':
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
            continue;
        default:
            return false;
        }
    }
    return true;
}

QFont fieldFont(bool italic)
{
    // The upright and italic fonts differ only in italic; SetUpPrompt rebuilds both on each
    // attachment.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setWeight(QFont::Normal);
    font.setItalic(italic);
    return font;
}

} // namespace

// The edit underneath a prompt edit. The two kinds differ in how they hold line breaks and in
// which of their text changes they report.
class CGreyEdit::Control
{
public:
    explicit Control(CGreyEdit& owner) : m_owner(owner) {}
    // The lambda captures this, so it must be cut before the control goes; detach destroys the
    // control while the owner, the connection's context, lives on.
    virtual ~Control() { QObject::disconnect(m_connection); }
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual QWidget* widget() const = 0;
    virtual bool multiLine() const = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    // Virtual so that TextControl can mark a change of font or palette as the program's own.
    virtual void setLook(const QFont& font, const QPalette& palette)
    {
        widget()->setFont(font);
        widget()->setPalette(palette);
    }

protected:
    void report() { emit m_owner.textChanged(); }

    CGreyEdit& m_owner;
    QMetaObject::Connection m_connection;
};

// Single-line: every change of the text is reported, whoever makes it.
class CGreyEdit::LineControl : public CGreyEdit::Control
{
public:
    LineControl(CGreyEdit& owner, QLineEdit* edit) : Control(owner), m_edit(edit)
    {
        // Not filtered: the prompt going in through setText is reported like typing.
        m_connection = QObject::connect(edit, &QLineEdit::textChanged, &owner, [this] { report(); });
    }

    QWidget* widget() const override { return m_edit; }
    bool multiLine() const override { return false; }
    // The QPointer becomes null once the edit is destroyed; then text() is empty and setText does
    // nothing.
    QString text() const override { return m_edit ? m_edit->text() : QString(); }
    void setText(const QString& text) override
    {
        if (m_edit)
            m_edit->setText(text);
    }

private:
    QPointer<QLineEdit> m_edit;
};

// Multi-line: only the user's own changes are reported; whatever the program does to the control
// (its text, its font, its colours) is not.
class CGreyEdit::TextControl : public CGreyEdit::Control
{
public:
    TextControl(CGreyEdit& owner, QPlainTextEdit* edit) : Control(owner), m_edit(edit)
    {
        m_connection = QObject::connect(edit, &QPlainTextEdit::textChanged, &owner, [this] {
            // Set only while setText or setLook runs, so only the user's edits get through.
            if (!m_programChange)
                report();
        });
    }

    QWidget* widget() const override { return m_edit; }
    bool multiLine() const override { return true; }

    QString text() const override
    {
        if (!m_edit)
            return {};
        // The raw text keeps no-break spaces; only the block and line separators become breaks.
        QString raw = m_edit->document()->toRawText();
        QString result;
        result.reserve(raw.size());
        for (const QChar c : raw) {
            if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
                result += LineBreak;
            else
                result += c;
        }
        return result;
    }

    void setText(const QString& text) override
    {
        if (!m_edit)
            return;
        // The rollback restores false when the scope ends, even if setPlainText emits textChanged
        // on the way.
        const QScopedValueRollback guard(m_programChange, true);
        QString shown = text;
        // Each CR LF becomes one line feed, which setPlainText turns into a new block, so text()
        // gives it back as CR LF.
        shown.replace(LineBreak, QStringLiteral("\n"));
        m_edit->setPlainText(shown);
    }

    void setLook(const QFont& font, const QPalette& palette) override
    {
        const QScopedValueRollback guard(m_programChange, true);
        Control::setLook(font, palette);
    }

private:
    QPointer<QPlainTextEdit> m_edit;
    bool m_programChange = false;
};

CGreyEdit::CGreyEdit(QObject* parent)
    : QObject(parent), m_uprightFont(fieldFont(false)), m_italicFont(fieldFont(true)),
      m_background(FormColours::card())
{}

CGreyEdit::~CGreyEdit()
{
    detach();
}

bool CGreyEdit::SetUpPrompt(const QString& controlName, QWidget* form, const QString& prompt,
                            const QColor& background)
{
    // Drops the previous edit's filter and connection first, so a second set-up never leaves two
    // edits watched.
    detach();
    // A null form or a missing or other kind of widget leaves m_control empty after detach, and
    // the method returns false.
    QWidget* widget = form ? form->findChild<QWidget*>(controlName) : nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        m_control = std::make_unique<LineControl>(*this, line);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        m_control = std::make_unique<TextControl>(*this, text);
    else
        return false;
    widget->installEventFilter(this);

    m_uprightFont = fieldFont(false);
    m_italicFont = fieldFont(true);
    m_prompt = prompt;
    m_background = background;
    // The field starts at the prompt whatever it held; a single-line field reports this change.
    m_control->setText(prompt);
    RefreshPrompt();
    return true;
}

void CGreyEdit::RefreshPrompt()
{
    if (!isAttached())
        return;
    // Example: "  \r\n" becomes the prompt and is styled grey italic; "abc" stays and is styled
    // upright. An entry typed equal to the prompt is styled as the prompt too.
    if (isBlank(text()))
        m_control->setText(m_prompt);
    applyStyle(text() == m_prompt);
    m_control->widget()->update();
}

bool CGreyEdit::isAttached() const
{
    // m_control can outlive its edit, so the edit's own pointer is checked as well.
    return m_control && m_control->widget();
}

bool CGreyEdit::isMultiLine() const
{
    return m_control && m_control->multiLine();
}

QWidget* CGreyEdit::control() const
{
    return m_control ? m_control->widget() : nullptr;
}

QString CGreyEdit::text() const
{
    return m_control ? m_control->text() : QString();
}

void CGreyEdit::setText(const QString& text)
{
    if (m_control)
        m_control->setText(text);
}

void CGreyEdit::passFocus()
{
    // Gaining empties a prompt-showing field and losing puts the prompt back, so a blank field
    // ends on its prompt with the matching style.
    gainFocus();
    loseFocus();
}

bool CGreyEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (m_control && watched == m_control->widget()) {
        // A context menu borrows the focus without the field being left.
        if (event->type() == QEvent::FocusIn) {
            // Focus taken by a popup such as the context menu is ignored both ways, so the prompt
            // is neither removed nor restored for it.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                gainFocus();
        } else if (event->type() == QEvent::FocusOut) {
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                loseFocus();
        }
    }
    // The event is never swallowed; the edit still gets it.
    return QObject::eventFilter(watched, event);
}

void CGreyEdit::detach()
{
    if (!m_control)
        return;
    // Null when the edit was already destroyed; there is no filter left to remove then.
    if (QWidget* widget = m_control->widget())
        widget->removeEventFilter(this);
    m_control.reset();
}

void CGreyEdit::gainFocus()
{
    if (!isAttached())
        return;
    // The style comes first, so the field is upright before its text is cleared; clearing is
    // reported only by a single-line field.
    applyStyle(false);
    if (text() == m_prompt)
        m_control->setText(QString());
}

void CGreyEdit::loseFocus()
{
    RefreshPrompt();
}

void CGreyEdit::applyStyle(bool prompt)
{
    // Kept for showsPromptStyle() and textColour(), which report the last style applied.
    m_promptStyle = prompt;
    m_textColour = prompt ? FormColours::prompt() : FormColours::entryText();
    // Starts from the edit's own palette so that only Base and Text change and every other role is
    // kept.
    QPalette palette = m_control->widget()->palette();
    palette.setColor(QPalette::Base, m_background);
    palette.setColor(QPalette::Text, m_textColour);
    m_control->setLook(prompt ? m_italicFont : m_uprightFont, palette);
}
