#include "mainwindow/document.h"

#include "document/boundedfile.h"
#include "document/documentfile.h"
#include "document/safefile.h"
#include "document/texts.h"
#include "services/messageservice.h"
#include "services/promptservice.h"
#include "services/recentfilelist.h"
#include "services/settings.h"
#include "services/settingsstore.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString UnexpectedFormat = QStringLiteral("Unexpected file format.");
const QString FailedToSave = QStringLiteral("Failed to save document.");

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

Document::Document(Settings& settings, QObject* parent) : QObject(parent), m_settings(settings)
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
    m_model.renameItem(m_model.ensureRoot(), Texts::encode(title()), true);
    if (changed)
        emit pathChanged(m_path);
}

void Document::resetToUntitled()
{
    setPath(QString());
    m_model.setModified(false);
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

bool Document::DeleteContents()
{
    if (!m_model.removeAllFolders(false))
        return false;
    emit lockStateRequested(false);
    m_settings.clearUnlockPassword();
    m_header.clear();
    emit keyChanged();
    return true;
}

bool Document::OnNewDocument()
{
    DeleteContents();
    resetToUntitled();
    return true;
}

// ---- opening ------------------------------------------------------------------------------------

bool Document::LoadDocument(const QByteArray& file, const QString& fileName)
{
    const auto askPassword = [this](const QString& prompt) {
        return PromptService::askPassword({&m_settings, false, prompt, m_mainWindow});
    };
    const DocumentFile::LoadOutcome outcome =
        DocumentFile::load(file, fileName, m_model, m_header, m_settings.unlockPassword, askPassword);
    // Each file is saved with the kind of key it was opened with: a pass-phrase file stays
    // readable by the program alone, a password file never silently loses its password.
    if (outcome.passPhraseSignature)
        m_settings.encryptFileWithPassword = false;
    else if (outcome.passwordSignature)
        m_settings.encryptFileWithPassword = true;
    emit keyChanged();
    return outcome.ok;
}

Document::OpenResult Document::openFile(const QString& path)
{
    // Read first: a file that cannot be read must not cost the document that is open.
    QString error;
    const std::optional<QByteArray> read = BoundedFile::read(path, error);
    if (!read) {
        MessageService::show(QStringLiteral("Cannot open file \"%1\".\n%2").arg(shownPath(path), error),
                             MessageIcon::Stop);
        return OpenResult::Unreadable;
    }
    const QByteArray& content = *read;

    DeleteContents();
    // Modified while half loaded: whatever happens next, the old document is gone.
    m_model.setModified(true);
    if (!content.isEmpty() && !LoadDocument(content, QFileInfo(path).fileName())) {
        DeleteContents();
        MessageService::show(UnexpectedFormat);
        OnNewDocument();
        return OpenResult::Refused;
    }
    m_model.setModified(false);
    emit lockStateRequested(!m_settings.encryptFileWithPassword);
    setPath(path);
    rememberFile(path);
    return OpenResult::Opened;
}

bool Document::OnOpenDocument(const QString& path)
{
    return openFile(RecentFileList::absolutePath(path)) == OpenResult::Opened;
}

// ---- saving -------------------------------------------------------------------------------------

std::optional<QByteArray> Document::buildImage()
{
    return DocumentFile::save(m_model, m_header, m_settings.unlockPassword,
                              m_settings.encryptFileWithPassword);
}

bool Document::SaveDocument(QIODevice& file)
{
    const std::optional<QByteArray> image = buildImage();
    return image && SafeFile::writeAll(file, *image);
}

bool Document::saveFailed(const QString& path, const QString& reason)
{
    MessageService::show(QStringLiteral("Cannot save file \"%1\".\n%2").arg(shownPath(path), reason),
                         MessageIcon::Stop);
    MessageService::show(FailedToSave);
    return false;
}

bool Document::OnSaveDocument(const QString& path)
{
    const QString target = RecentFileList::absolutePath(path);
    // The whole image is built and enciphered before anything touches the disk.
    const std::optional<QByteArray> image = buildImage();
    if (!image) {
        MessageService::show(FailedToSave);
        return false;
    }

    // The target is replaced only when the whole new image has reached the disk.
    QString reason;
    if (!SafeFile::write(target, *image, reason))
        return saveFailed(target, reason);

    m_model.setModified(false);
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
        target = PromptService::askFileName({PromptService::FileDialog::SaveAs, offered, m_mainWindow});
        if (target.isEmpty())
            return false;
    }
    return OnSaveDocument(target);
}

bool Document::SaveModified()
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
    if (!SaveModified())
        return false;
    return OnNewDocument();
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
    if (m_path.isEmpty() || (file.exists() && !file.isWritable()))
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
    if (absolute.isEmpty())
        return false;
    // The file is the open document already: nothing to read and nothing to lose.
    if (absolute == m_path)
        return true;
    if (!SaveModified())
        return false;
    const OpenResult result = openFile(absolute);
    if (result == OpenResult::Unreadable && recent && m_recentFiles)
        m_recentFiles->remove(absolute);
    return result == OpenResult::Opened;
}

// ---- the first-run offer ------------------------------------------------------------------------

void Document::SetUpDefaultFolders()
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
    if (m_model.folderCount() > 0)
        return;
    const MessageAnswer answer =
        MessageService::ask(QStringLiteral("This is your first time running Quillory ...") +
                            QStringLiteral("\r\nWould you like default folders set up for you?"));
    if (answer != MessageAnswer::Yes)
        return;

    const QModelIndex password =
        m_model.addRecord(m_model.addFolder("My Passwords", KindPassword), "Example Password");
    if (password.isValid()) {
        m_model.setRecordText(password, 1, "jsmith@example.com");
        m_model.setRecordText(password, 2, "melon5678");
        m_model.setRecordText(password, 3, "My web mail. \r\nURL: https://mail.example.com");
    }
    const QModelIndex registration =
        m_model.addRecord(m_model.addFolder("My Registrations", KindRegistration), "Example Registration");
    if (registration.isValid()) {
        m_model.setRecordText(registration, 1, "Tobble Smith\r\n239 Apple way");
        m_model.setRecordText(registration, 2, "QRT-640195-KD57");
        m_model.setRecordText(registration, 3, "Contact: sales@example.org");
    }
    emit lockStateRequested(false);
}
