#pragma once

#include <QWidget>

class QCheckBox;

// One page of the Options sheet: it holds its own copy of some options, writes them back when
// applied, tells the sheet when the user changed something, and names its help topic.
class OptionsPage : public QWidget
{
    Q_OBJECT

public:
    // The page's caption on its tab.
    virtual QString title() const = 0;
    // The page's topic in the help file.
    virtual QString helpTopic() const = 0;
    // Takes the controls into the options, saves them and puts them in force.
    virtual void apply() = 0;

    // Whether the page has been on screen; only such a page is applied.
    bool wasShown() const { return m_wasShown; }

    // Opens the page's help topic.
    void showHelp() const;

signals:
    // The user changed something that Apply would write.
    void changed();

protected:
    explicit OptionsPage(QWidget* parent = nullptr);

    // A check box of the page, found by its object name in tests.
    QCheckBox* makeCheckBox(const char* name, const QString& caption, const QString& toolTip, bool checked);

    void showEvent(QShowEvent* event) override;

private:
    bool m_wasShown = false;
};
