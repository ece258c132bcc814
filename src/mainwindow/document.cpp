#include "mainwindow/document.h"

#include "document/documentmessages.h"
#include "document/texts.h"
#include "security/secretwipe.h"
#include "services/messageservice.h"
#include "services/promptservice.h"
#include "services/recentfilelist.h"
#include "services/settings.h"
#include "services/settingsstore.h"
#include "widgets/busyjob.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace {

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

Document::Document(Settings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_session(settings.unlockPassword)
{
    resetToUntitled();
}

Document::~Document() = default;

QString Document::title() const
{
    return m_path.isEmpty() ? QString::fromLatin1(UntitledName) : QFileInfo(m_path).fileName();
}

void Document::setMainWindow(QWidget* mainWindow)
{
    m_mainWindow = mainWindow;
}

void Document::setRecentFileList(RecentFileList* list)
{
    m_recentFiles = list;
}

void Document::setPath(const QString& path)
{
    const bool changed = path != m_path;
    m_path = path;
    HierarchyModel& tree = model();
    tree.renameItem(tree.ensureRoot(), Texts::encode(title()), true);
    if (changed)
        emit pathChanged(m_path);
}

void Document::resetToUntitled()
{
    HierarchyModel& tree = model();
    setPath(QString());
    tree.setModified(false);
}

QString Document::startFolder() const
{
    return PromptService::startFolder(m_recentFiles ? m_recentFiles->entries() : QStringList());
}

void Document::rememberFile(const QString& path)
{
    if (m_recentFiles)
        m_recentFiles->add(path);
}

// ---- emptying and new ---------------------------------------------------------------------------

bool Document::clear()
{
    if (!m_session.clear())
        return false;
    m_typedPassword.clear();
    emit lockStateRequested(false);
    m_settings.clearUnlockPassword();
    emit keyChanged();
    return true;
}

bool Document::startNew()
{
    clear();
    resetToUntitled();
    m_session.setSaveFormat(m_settings.useStrongEncryption ? DocumentSession::Format::Strong
                                                           : DocumentSession::Format::Compatible);
    return true;
}

// ---- opening ------------------------------------------------------------------------------------

void Document::showOpenFailure(const OpenResult& result, const QString& path)
{
    if (result.error == OpenError::Unreadable) {
        MessageService::show(
            QStringLiteral("Cannot open file \"%1\".\n%2").arg(shownPath(path), result.detail),
            MessageIcon::Stop);
        return;
    }
    for (const MessageRequest& request : DocumentMessages::notOpened(result))
        MessageService::show(request);
    MessageService::show(DocumentMessages::UnexpectedFormat);
}

DocumentSession::PasswordPrompt Document::passwordPrompt()
{
    return [this](const QString& prompt) -> std::optional<QByteArray> {
        if (!m_typedPassword.isEmpty())
            return m_typedPassword.view().toByteArray();
        return PromptService::askPassword({&m_settings, false, prompt, m_mainWindow});
    };
}

Document::Opening Document::openFile(const QString& path, bool again)
{
    // Kept only once the file has opened. Taken out first: letting the old document go wipes it.
    SecretBuffer kept = again ? std::move(m_typedPassword) : SecretBuffer();
    SecretBuffer typed;
    const auto askPassword = [this, &kept, &typed](const QString& prompt) -> std::optional<QByteArray> {
        if (!kept.isEmpty())
            return kept.view().toByteArray();
        std::optional<QByteArray> answer =
            PromptService::askPassword({&m_settings, false, prompt, m_mainWindow});
        if (answer)
            typed = SecretBuffer(*answer);
        return answer;
    };
    // Only a file read whole costs the document that is open.
    const auto letGo = [this] {
        clear();
        // Modified while half loaded: whatever happens next, the old document is gone.
        model().setModified(true);
    };
    const OpenResult result = m_session.open(path, askPassword, letGo, busyRunner());
    if (result.error == OpenError::Unreadable) {
        if (again)
            m_typedPassword = std::move(kept);
        showOpenFailure(result, path);
        return Opening::Unreadable;
    }
    // Each file is saved with the kind of key it was opened with: a pass-phrase file stays
    // readable by the program alone, a password file never silently loses its password.
    if (result.signature)
        m_settings.encryptFileWithPassword = *result.signature == OuterSignature::Password;
    // An empty file names no key: clearing the document said all there is to say.
    if (!result.ok() || result.signature)
        emit keyChanged();
    if (!result.ok()) {
        clear();
        showOpenFailure(result, path);
        startNew();
        return Opening::Refused;
    }
    m_typedPassword = typed.isEmpty() ? std::move(kept) : std::move(typed);
    model().setModified(false);
    // Read again, the document keeps the lock state it had: the caller puts it back, quietly.
    if (!again)
        emit lockStateRequested(!m_settings.encryptFileWithPassword);
    setPath(path);
    if (!again)
        rememberFile(path);
    return Opening::Opened;
}

bool Document::open(const QString& path)
{
    return openFile(RecentFileList::absolutePath(path)) == Opening::Opened;
}

bool Document::reload()
{
    if (m_path.isEmpty())
        return false;
    const QString path = m_path;
    return openFile(path, true) == Opening::Opened;
}

// ---- saving -------------------------------------------------------------------------------------

void Document::showSaveFailure(const SaveResult& result, const QString& path)
{
    if (result.error == SaveError::WriteFailed)
        MessageService::show(
            QStringLiteral("Cannot save file \"%1\".\n%2").arg(shownPath(path), result.detail),
            MessageIcon::Stop);
    for (const MessageRequest& request : DocumentMessages::notEnciphered(result.error))
        MessageService::show(request);
    MessageService::show(DocumentMessages::FailedToSave);
}

DocumentSession::JobRunner Document::imageRunner()
{
    // Deriving a strong file's key takes about a second, whatever the size.
    if (m_session.saveFormat() != DocumentSession::Format::Strong &&
        model().itemCount() < m_smallestBackgroundSave)
        return {};
    return [this](const std::function<void()>& job) {
        emit savingInBackground();
        busyRunner()(job);
    };
}

DocumentSession::JobRunner Document::busyRunner()
{
    return [this](const std::function<void()>& job) {
        // A drop posted meanwhile must not empty the model the worker reads or fills.
        const QScopedValueRollback<bool> busy(m_savingInBackground, true);
        BusyJob::run(job);
    };
}

bool Document::switchFormat(DocumentSession::Format wanted)
{
    using Format = DocumentSession::Format;
    if (wanted == m_session.saveFormat())
        return true;
    if (wanted == Format::Compatible) {
        if (MessageService::ask(QString::fromLatin1(ToCompatibleQuestion), MessageButtons::YesNo,
                                MessageAnswer::No) != MessageAnswer::Yes)
            return false;
    } else if (m_settings.unlockPassword.isEmpty()) {
        // A strong file is keyed with the unlock password: without one there is no key.
        std::optional<QByteArray> chosen =
            PromptService::askUnlockPassword({&m_settings, /*warnOnCancel=*/false, m_mainWindow});
        if (!chosen || chosen->isEmpty())
            return false;
        m_settings.unlockPassword = *chosen;
        wipeSecret(*chosen);
    }
    m_session.setSaveFormat(wanted);
    // Both formats keyed with the password from now on: the strong one always is, and going back
    // keeps the protection the user had.
    m_settings.encryptFileWithPassword = true;
    model().setModified(true);
    emit keyChanged();
    return true;
}

bool Document::save(const QString& path)
{
    const QString target = RecentFileList::absolutePath(path);
    if (m_readOnly && target == m_path) {
        MessageService::show(QString::fromLatin1(ReadOnlyText));
        return false;
    }
    if (m_saveCheck && target == m_path && !m_saveCheck(target))
        return false;
    // The whole image is built and enciphered before anything touches the disk, and the target is
    // replaced only when all of it has reached the disk.
    const SaveResult result = m_session.save(target, m_settings.encryptFileWithPassword, imageRunner());
    if (!result.ok()) {
        showSaveFailure(result, target);
        return false;
    }
    model().setModified(false);
    setPath(target);
    rememberFile(target);
    return true;
}

// ---- the single-document commands --------------------------------------------------------------

bool Document::doSave(const QString& path)
{
    QString target = path;
    if (target.isEmpty()) {
        const QString offered =
            m_path.isEmpty()
                ? QDir(startFolder())
                      .filePath(title() + u'.' + QString::fromLatin1(PromptService::DefaultSuffix))
                : m_path;
        const bool strong = m_session.saveFormat() == DocumentSession::Format::Strong;
        QString chosenType;
        const QString compatibleType = QString::fromLatin1(CompatibleFilesType);
        const QString strongType = QString::fromLatin1(StrongFilesType);
        target = PromptService::askFileName({PromptService::FileDialog::SaveAs, offered, m_mainWindow,
                                             compatibleType + QStringLiteral(";;") + strongType,
                                             strong ? strongType : compatibleType, &chosenType});
        if (target.isEmpty())
            return false;
        if (!switchFormat(chosenType == strongType ? DocumentSession::Format::Strong
                                                   : DocumentSession::Format::Compatible))
            return false;
    }
    return save(target);
}

bool Document::askToSaveChanges()
{
    if (!isModified())
        return true;
    const MessageAnswer answer = MessageService::ask(QStringLiteral("Save changes to %1?").arg(title()),
                                                     MessageButtons::YesNoCancel, MessageAnswer::Yes);
    switch (answer) {
    case MessageAnswer::Yes:
        return fileSave();
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

bool Document::fileNew()
{
    if (!askToSaveChanges())
        return false;
    return startNew();
}

bool Document::fileOpen()
{
    const QString path = PromptService::askFileName(
        {PromptService::FileDialog::Open, m_path.isEmpty() ? startFolder() : m_path, m_mainWindow});
    return !path.isEmpty() && openNamed(path, false);
}

bool Document::fileSave()
{
    // A file that may not be written goes through Save As, as a new document does.
    const QFileInfo file(m_path);
    if (m_path.isEmpty() || m_readOnly || (file.exists() && !file.isWritable()))
        return doSave(QString());
    return doSave(m_path);
}

bool Document::fileSaveAs()
{
    return doSave(QString());
}

bool Document::openDocument(const QString& path)
{
    return openNamed(path, false);
}

bool Document::openRecentFile(const QString& path)
{
    return openNamed(path, true);
}

bool Document::openNamed(const QString& path, bool recent)
{
    const QString absolute = RecentFileList::absolutePath(path);
    // A drop posted while a save builds its image must not empty the model the worker reads.
    if (absolute.isEmpty() || m_savingInBackground)
        return false;
    // The file is the open document already: nothing to read and nothing to lose.
    if (absolute == m_path)
        return true;
    if (m_openCheck && !m_openCheck(absolute))
        return false;
    if (!askToSaveChanges())
        return false;
    const Opening result = openFile(absolute);
    if (result == Opening::Unreadable && recent && m_recentFiles)
        m_recentFiles->remove(absolute);
    return result == Opening::Opened;
}

// ---- the first-run offer ------------------------------------------------------------------------

void Document::offerSampleFolders()
{
    const QString section = QStringLiteral("Settings");
    const QString value = QStringLiteral("FirstRun");
    SettingsStore store;
    if (store.readInt(section, value, 1) == 0)
        return;
    if (!m_mainWindow)
        return;
    // Marked before asking, so the offer is made once whatever the answer.
    store.writeInt(section, value, 0);
    store.sync();
    HierarchyModel& tree = model();
    if (tree.folderCount() > 0)
        return;
    const MessageAnswer answer =
        MessageService::ask(QStringLiteral("This is your first time running Quillory ...") +
                            QStringLiteral("\r\nWould you like default folders set up for you?"));
    if (answer != MessageAnswer::Yes)
        return;

    const QModelIndex password =
        tree.addRecord(tree.addFolder("My Passwords", KindPassword), "Example Password");
    if (password.isValid()) {
        tree.setRecordText(password, 1, "jsmith@example.com");
        tree.setRecordText(password, 2, "melon5678");
        tree.setRecordText(password, 3, "My web mail. \r\nURL: https://mail.example.com");
    }
    const QModelIndex registration =
        tree.addRecord(tree.addFolder("My Registrations", KindRegistration), "Example Registration");
    if (registration.isValid()) {
        tree.setRecordText(registration, 1, "Tobble Smith\r\n239 Apple way");
        tree.setRecordText(registration, 2, "QRT-640195-KD57");
        tree.setRecordText(registration, 3, "Contact: sales@example.org");
    }
    emit lockStateRequested(false);
}
