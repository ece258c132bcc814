#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include <memory>

class QWidget;

// A prompt edit: attached to a form's single-line (QLineEdit) or multi-line (QPlainTextEdit) data
// field, it shows the field's prompt in grey italics while the field holds no entry. The control's
// own text is the only store of what it shows, so a text equal to the prompt is the prompt.
//
// Which text changes are reported through textChanged() differs between the two kinds, and stored
// documents depend on it: a single-line field reports every change, the prompt edit's own included
// (so a blank user name becomes the prompt text in the record); a multi-line field reports only
// the user's typing, cutting, pasting and undoing.
class CGreyEdit : public QObject
{
    Q_OBJECT

public:
    explicit CGreyEdit(QObject* parent = nullptr);
    ~CGreyEdit() override; // detaches: the field is a plain edit again

    CGreyEdit(const CGreyEdit&) = delete;
    CGreyEdit& operator=(const CGreyEdit&) = delete;

    // Attaches to the form's edit with that object name, puts the prompt in it and colours it.
    // False, with nothing set up, when the form has no such edit.
    bool SetUpPrompt(const QString& controlName, QWidget* form, const QString& prompt,
                     const QColor& background);
    // A blank field (only spaces, tabs, line breaks, vertical tabs or form feeds) takes the prompt;
    // then the style follows whether the field shows its prompt.
    void RefreshPrompt();

    bool isAttached() const;
    bool isMultiLine() const;
    QWidget* control() const;
    QString prompt() const { return m_prompt; }

    // The field's text, line breaks as carriage return plus line feed.
    QString text() const;
    // Text put in by the program (a record being shown); a multi-line field does not report it.
    void setText(const QString& text);
    bool isShowingPrompt() const { return isAttached() && text() == m_prompt; }
    bool showsPromptStyle() const { return m_promptStyle; }
    QColor textColour() const { return m_textColour; }

    // What gaining and losing the keyboard focus do to the field, run once each, as a form's load
    // passes the focus over its fields whether or not the form is on screen yet.
    void passFocus();

signals:
    // A change of the field's text that counts as an edit (see above).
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
    void applyStyle(bool prompt);

    std::unique_ptr<Control> m_control;
    QFont m_uprightFont;
    QFont m_italicFont;
    QString m_prompt;
    QColor m_textColour;
    QColor m_background;
    bool m_promptStyle = false;
};
