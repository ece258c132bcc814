#include "forms/promptedit.h"

#include "forms/formcolours.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextDocument>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// The white space that leaves a field blank: space, tab, line feed, vertical tab, form feed and
// carriage return, and nothing else (a no-break space is an entry).
bool isBlank(const QString& text)
{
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
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setWeight(QFont::Normal);
    font.setItalic(italic);
    return font;
}

} // namespace

// The edit underneath a prompt edit. The two kinds differ in how they hold line breaks; every
// change of their text reaches the owner, which tells the user's from its own. Setting the text
// of either kind also drops its undo history.
class PromptEdit::Control
{
public:
    explicit Control(PromptEdit& owner) : m_owner(owner) {}
    virtual ~Control() { QObject::disconnect(m_connection); }
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual QWidget* widget() const = 0;
    virtual bool multiLine() const = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    void setLook(const QFont& font, const QPalette& palette)
    {
        widget()->setFont(font);
        widget()->setPalette(palette);
    }

protected:
    void report() { m_owner.reportUserChange(); }

    PromptEdit& m_owner;
    QMetaObject::Connection m_connection;
};

class PromptEdit::LineControl : public PromptEdit::Control
{
public:
    LineControl(PromptEdit& owner, QLineEdit* edit) : Control(owner), m_edit(edit)
    {
        m_connection = QObject::connect(edit, &QLineEdit::textChanged, &owner, [this] { report(); });
    }

    QWidget* widget() const override { return m_edit; }
    bool multiLine() const override { return false; }
    QString text() const override { return m_edit ? m_edit->text() : QString(); }
    void setText(const QString& text) override
    {
        if (m_edit)
            m_edit->setText(text);
    }

private:
    QPointer<QLineEdit> m_edit;
};

class PromptEdit::TextControl : public PromptEdit::Control
{
public:
    TextControl(PromptEdit& owner, QPlainTextEdit* edit) : Control(owner), m_edit(edit)
    {
        m_connection = QObject::connect(edit, &QPlainTextEdit::textChanged, &owner, [this] { report(); });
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
        QString shown = text;
        shown.replace(LineBreak, QStringLiteral("\n"));
        m_edit->setPlainText(shown);
    }

private:
    QPointer<QPlainTextEdit> m_edit;
};

PromptEdit::PromptEdit(QObject* parent)
    : QObject(parent), m_uprightFont(fieldFont(false)), m_italicFont(fieldFont(true)),
      m_background(FormColours::card())
{}

PromptEdit::~PromptEdit()
{
    detach();
}

bool PromptEdit::setUpPrompt(const QString& controlName, QWidget* form, const QString& prompt,
                             const QColor& background)
{
    detach();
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
    setControlText(QString());
    m_promptShown = false;
    refreshPrompt();
    return true;
}

void PromptEdit::refreshPrompt()
{
    if (!isAttached())
        return;
    if (!m_promptShown && isBlank(m_control->text())) {
        // Flagged first: whoever watches the control sees no entry while the prompt goes in.
        m_promptShown = true;
        setControlText(m_prompt);
    }
    applyStyle(m_promptShown);
    m_control->widget()->update();
}

bool PromptEdit::isAttached() const
{
    return m_control && m_control->widget();
}

bool PromptEdit::isMultiLine() const
{
    return m_control && m_control->multiLine();
}

QWidget* PromptEdit::control() const
{
    return m_control ? m_control->widget() : nullptr;
}

QString PromptEdit::text() const
{
    return m_promptShown ? QString() : shownText();
}

QString PromptEdit::shownText() const
{
    return m_control ? m_control->text() : QString();
}

void PromptEdit::setText(const QString& text)
{
    if (!isAttached())
        return;
    m_promptShown = false;
    setControlText(text);
    applyStyle(false);
}

void PromptEdit::enterText(const QString& text)
{
    if (!isAttached())
        return;
    m_promptShown = false;
    applyStyle(false);
    // Not a program change: the field reports it, and the form writes it back, as typing.
    m_control->setText(text);
    if (!m_control->widget()->hasFocus())
        refreshPrompt();
}

void PromptEdit::clear()
{
    if (!isAttached())
        return;
    setControlText(QString());
    m_promptShown = false;
    // A field the user is in stays ready for typing.
    if (m_control->widget()->hasFocus())
        applyStyle(false);
    else
        refreshPrompt();
}

void PromptEdit::passFocus()
{
    gainFocus();
    loseFocus();
    // A field the user is in takes typing, never the prompt's text.
    if (isAttached() && m_control->widget()->hasFocus())
        gainFocus();
}

bool PromptEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (m_control && watched == m_control->widget()) {
        // A context menu borrows the focus without the field being left.
        if (event->type() == QEvent::FocusIn) {
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                gainFocus();
        } else if (event->type() == QEvent::FocusOut) {
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                loseFocus();
        }
    }
    return QObject::eventFilter(watched, event);
}

void PromptEdit::detach()
{
    if (!m_control)
        return;
    if (QWidget* widget = m_control->widget())
        widget->removeEventFilter(this);
    m_control.reset();
    m_promptShown = false;
}

void PromptEdit::gainFocus()
{
    if (!isAttached())
        return;
    applyStyle(false);
    if (m_promptShown) {
        setControlText(QString());
        m_promptShown = false;
    }
}

void PromptEdit::loseFocus()
{
    refreshPrompt();
}

void PromptEdit::setControlText(const QString& text)
{
    const QScopedValueRollback guard(m_programChange, true);
    m_control->setText(text);
}

void PromptEdit::applyStyle(bool prompt)
{
    const QScopedValueRollback guard(m_programChange, true);
    m_promptStyle = prompt;
    m_textColour = prompt ? FormColours::prompt() : FormColours::entryText();
    QPalette palette = m_control->widget()->palette();
    palette.setColor(QPalette::Base, m_background);
    palette.setColor(QPalette::Text, m_textColour);
    m_control->setLook(prompt ? m_italicFont : m_uprightFont, palette);
}

void PromptEdit::reportUserChange()
{
    if (!m_programChange)
        emit textChanged();
}
