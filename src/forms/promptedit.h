#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include <memory>

class QWidget;

// A prompt edit: attached to a form's single-line (QLineEdit) or multi-line (QPlainTextEdit) data
// field, it shows the field's prompt in grey italics while the field holds no entry. Whether the
// prompt shows is a state of its own, not a comparison of texts: an entry that reads like the
// prompt (a file may hold "Username") is an entry like any other.
//
// Only the user's own changes are reported through textChanged(), for both kinds: typing, pasting,
// cutting, dropping and undoing. Nothing the program does to the field is: the prompt put in or
// taken out, text set by a load, the field cleared.
class PromptEdit : public QObject
{
    Q_OBJECT

public:
    explicit PromptEdit(QObject* parent = nullptr);
    ~PromptEdit() override; // detaches: the field is a plain edit again

    PromptEdit(const PromptEdit&) = delete;
    PromptEdit& operator=(const PromptEdit&) = delete;

    // Attaches to the form's edit with that object name, shows the prompt in it and colours it.
    // False, with nothing set up, when the form has no such edit.
    bool setUpPrompt(const QString& controlName, QWidget* form, const QString& prompt,
                     const QColor& background);
    // A blank field (only spaces, tabs, line breaks, vertical tabs or form feeds) shows the prompt;
    // then the style follows whether the prompt shows.
    void refreshPrompt();

    bool isAttached() const;
    bool isMultiLine() const;
    QWidget* control() const;
    QString prompt() const { return m_prompt; }

    // The entry, line breaks as carriage return plus line feed: empty while the prompt shows.
    QString text() const;
    // What the control shows: the prompt while it shows.
    QString shownText() const;
    // Text put in by the program (a record being shown), as an entry.
    void setText(const QString& text);
    // Text the user chose to put in (a generated password): reported through textChanged() as
    // typing is.
    void enterText(const QString& text);
    // Forgets the entry: the control emptied with its undo history, then the prompt shown.
    void clear();
    bool isShowingPrompt() const { return m_promptShown; }
    bool showsPromptStyle() const { return m_promptStyle; }
    QColor textColour() const { return m_textColour; }

    // What gaining and losing the keyboard focus do to the field, run once each, as a form's load
    // passes the focus over its fields whether or not the form is on screen yet. A field that
    // really has the focus is left ready for typing.
    void passFocus();

signals:
    // The user changed the field's text.
    void textChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Control;
    class LineControl;
    class TextControl;

    void detach();
    void gainFocus();
    void loseFocus();
    // Every change the program makes to the control goes through these two, so none is reported.
    void setControlText(const QString& text);
    void applyStyle(bool prompt);
    void reportUserChange();

    std::unique_ptr<Control> m_control;
    QFont m_uprightFont;
    QFont m_italicFont;
    QString m_prompt;
    QColor m_textColour;
    QColor m_background;
    bool m_promptShown = false;
    bool m_promptStyle = false;
    bool m_programChange = false;
};
