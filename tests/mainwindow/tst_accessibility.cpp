// What a screen reader finds: every control of the main window, of each record form and of the
// dialogs has a name and the role of what it is, walked through the accessibility tree as an
// assistive tool walks it.
#include "document/hierarchymodel.h"
#include "mainwindow/document.h"
#include "mainwindow/mainwindow.h"
#include "passworddialogs/passwordgeneratordialog.h"
#include "passworddialogs/passwordrequireddialog.h"
#include "passworddialogs/unlockpassworddialog.h"
#include "services/command.h"
#include "services/settings.h"
#include "tree/foldertree.h"

#include "scripteddialogs.h"
#include "scriptedmessages.h"
#include "scriptedprompts.h"
#include "testsettings.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// The roles a user operates: each of them needs a name to be told apart.
bool isControl(QAccessible::Role role)
{
    // Only these roles must carry a name. Labels, groupings, panes and static text may stay
    // unnamed and are passed through on the way to their children. Tree and List count as controls
    // themselves because walk never enters their items, so the view's own name is the one checked.
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Tree:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::PageTab:
        return true;
    default:
        return false;
    }
}

// Gathers what one or more walks found; walkEveryPage merges several walks into one of these.
struct Walk
{
    // Every non-empty Name text met, whatever its role; as a set, a name carried by several nodes
    // counts once.
    QSet<QString> names;
    // The roles under which each name was found: a field and the group around it share theirs.
    QMultiHash<QString, QAccessible::Role> roles;
    // "ClassName (objectName)" of each visible control that has no name.
    QStringList unnamed;
};

// Walks depth-first. A named node adds its name and role, an unnamed control is logged by class
// and object name, and an unnamed non-control is skipped while its children are still visited.
void walk(QAccessibleInterface* node, Walk& into, int depth = 0)
{
    // An invisible node is cut off with everything under it, so hidden tab pages and hidden form
    // fields are neither demanded nor counted. The depth cap ends the recursion after 41 levels,
    // with the top node as level 0.
    if (!node || depth > 40 || node->state().invisible)
        return;
    const QString name = node->text(QAccessible::Name);
    if (!name.isEmpty()) {
        into.names.insert(name);
        into.roles.insert(name, node->role());
    } else if (isControl(node->role()) && node->object())
        into.unnamed << QStringLiteral("%1 (%2)").arg(
            QString::fromLatin1(node->object()->metaObject()->className()), node->object()->objectName());
    // Items of views are their own world: the view's name is what a reader announces first.
    if (node->role() == QAccessible::Tree || node->role() == QAccessible::List)
        return;
    // A child that yields no interface arrives as null and is dropped by the guard at the top of
    // the next call.
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), into, depth + 1);
}

Walk walkWidget(QWidget* top)
{
    Walk result;
    // A widget with no accessible interface starts the walk from null and leaves the result empty.
    walk(QAccessible::queryAccessibleInterface(top), result);
    return result;
}

// Every page of each tab widget in turn, as a user reaches them.
Walk walkEveryPage(QWidget* top)
{
    // Starts with the dialog as it opens. Then, for each tab widget anywhere below top, it makes
    // every page current in turn and walks the whole of top again, since walk only sees the
    // current page. Only names and unnamed are merged; roles keeps the first walk's entries alone.
    Walk result = walkWidget(top);
    for (QTabWidget* tabs : top->findChildren<QTabWidget*>()) {
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            const Walk shown = walkWidget(top);
            result.names.unite(shown.names);
            result.unnamed += shown.unnamed;
        }
    }
    // An unnamed control outside the tabs turns up in every page's walk, so it is reported once.
    result.unnamed.removeDuplicates();
    return result;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mainWindowNamesEachControl_data();
    void mainWindowNamesEachControl();
    void dialogsNameEachControl_data();
    void dialogsNameEachControl();
    void passwordDialogsNameEachControl();

private:
    QModelIndex item(const QString& path) const;

    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<MainWindow> m_frame;
};

// The settings and the scripted message, prompt and dialog objects are made before the window and,
// in cleanup, destroyed after it, so they exist for the window's whole life.
void TestAccessibility::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_prompts = std::make_unique<ScriptedPrompts>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_frame = std::make_unique<MainWindow>();
    m_frame->show();
    // The walk treats invisible nodes as absent, so it must not start before the window is really
    // on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));

    HierarchyModel& model = m_frame->document().model();
    const QModelIndex mail = model.addFolder("Mail", KindPassword);
    model.addRecord(mail, "Work");
    model.addRecord(model.addFolder("Serials", KindRegistration), "Editor");
    model.addRecord(model.addFolder("Things", KindMiscellaneous), "Door");
    m_frame->folderTree()->expandAll();
    m_frame->document().setModified(false);
}

void TestAccessibility::cleanup()
{
    // Runs in the reverse order of init: the window goes first, while everything it was built with
    // still exists.
    m_frame.reset();
    m_dialogs.reset();
    m_prompts.reset();
    m_messages.reset();
    m_settings.reset();
}

// "" resolves to the root, "Folder" to that folder and "Folder/Record" to the record inside it.
// For example, "Mail/Work" finds the folder Mail, then the record Work under it. Parts after the
// second are ignored.
QModelIndex TestAccessibility::item(const QString& path) const
{
    const HierarchyModel& model = m_frame->document().model();
    if (path.isEmpty())
        return model.root();
    const QStringList parts = path.split(u'/');
    const QModelIndex folder = model.findFolder(parts[0].toUtf8(), true, true, 0);
    return parts.size() == 1 ? folder : model.findRecord(folder, parts[1].toUtf8(), true, true, 0);
}

void TestAccessibility::mainWindowNamesEachControl_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("formNames");

    // The root shows no record form, so only the fixed names below are demanded.
    QTest::newRow("root: the logo") << QString() << QStringList();
    QTest::newRow("Password record") << QStringLiteral("Mail/Work")
                                     << QStringList{"Username / Login Name", "Password", "Notes/URL/etc.",
                                                    "Show/Hide"};
    QTest::newRow("Registration record")
        << QStringLiteral("Serials/Editor")
        << QStringList{"Registration Name", "Registration Key / Unlock Code", "Other Information"};
    QTest::newRow("Miscellaneous record")
        << QStringLiteral("Things/Door") << QStringList{"Miscellaneous Information"};
}

void TestAccessibility::mainWindowNamesEachControl()
{
    QFETCH(QString, selected);
    QFETCH(QStringList, formNames);

    m_frame->folderTree()->setCurrentIndex(item(selected));
    // Lets the selection change reach the record pane, so the matching form is shown before the
    // walk.
    QCoreApplication::processEvents();

    const Walk found = walkWidget(m_frame.get());
    QVERIFY2(found.unnamed.isEmpty(), qPrintable(found.unnamed.join(QStringLiteral(", "))));
    const QStringList always{"File", "Edit", "View", "Help", "Folders and records", "Record"};
    for (const QString& name : always + formNames)
        QVERIFY2(found.names.contains(name), qPrintable(name));
    // Several nodes may share this name; any one of them being the tree is enough.
    QVERIFY(found.roles.values(QStringLiteral("Folders and records")).contains(QAccessible::Tree));
    const QAccessible::Role menuRole = found.roles.value(QStringLiteral("File"));
    // The menu bar's File entry is accepted in either role the platform reports.
    QVERIFY(menuRole == QAccessible::PushButton || menuRole == QAccessible::ButtonMenu);
    // Each form field must itself be an editable text, not only share a name with its label.
    // Show/Hide is a button and is exempt.
    for (const QString& field : formNames)
        if (field != QLatin1String("Show/Hide"))
            QVERIFY2(found.roles.values(field).contains(QAccessible::EditableText), qPrintable(field));
    // The toolbar's picture buttons are named after their commands.
    for (const char* name : {"New", "Open", "Save", "Find", "Lock"})
        QVERIFY2(found.names.contains(QString::fromLatin1(name)), name);
}

void TestAccessibility::dialogsNameEachControl_data()
{
    QTest::addColumn<CommandId>("command");
    QTest::addColumn<QString>("selected");

    QTest::newRow("Options") << CommandId::ViewOptions << QString();
    QTest::newRow("New Folder") << CommandId::CreateFolder << QString();
    // Add Record needs a folder to add into, so Mail is selected for it; the other rows start from
    // the root.
    QTest::newRow("Add Record") << CommandId::AddRecord << QStringLiteral("Mail");
    QTest::newRow("Find") << CommandId::EditFind << QString();
    QTest::newRow("About") << CommandId::AppAbout << QString();
    QTest::newRow("Tip of the Day") << CommandId::TipOfTheDay << QString();
}

void TestAccessibility::dialogsNameEachControl()
{
    QFETCH(CommandId, command);
    QFETCH(QString, selected);

    m_frame->folderTree()->setCurrentIndex(item(selected));
    m_frame->updateCommandUi();
    bool shown = false;
    Walk found;
    // The callback gets the dialog the command opens. It shows the dialog, walks every page and
    // answers Rejected, as a user cancelling would.
    m_dialogs->drive([&](QDialog& dialog) {
        shown = true;
        ScriptedDialogs::showModally(dialog);
        found = walkEveryPage(&dialog);
        return int(QDialog::Rejected);
    });
    m_frame->executeCommand(command);
    // Without this check, a command that opened no dialog would pass, since an empty walk finds no
    // unnamed controls.
    QVERIFY(shown);
    QVERIFY2(found.unnamed.isEmpty(), qPrintable(found.unnamed.join(QStringLiteral(", "))));
    QVERIFY(!found.names.isEmpty());
    QVERIFY(found.names.contains(QStringLiteral("OK")) || found.names.contains(QStringLiteral("Close")) ||
            found.names.contains(QStringLiteral("Cancel")));
}

void TestAccessibility::passwordDialogsNameEachControl()
{
    // These dialogs are built directly rather than through commands. Each is shown on its own and
    // walked without switching tabs.
    const Settings settings;
    UnlockPasswordDialog unlock(settings);
    PasswordRequiredDialog required(settings);
    PasswordGeneratorDialog generator;
    for (QDialog* dialog : std::initializer_list<QDialog*>{&unlock, &required, &generator}) {
        dialog->show();
        const Walk found = walkWidget(dialog);
        QVERIFY2(found.unnamed.isEmpty(), qPrintable(found.unnamed.join(QStringLiteral(", "))));
        dialog->hide();
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
