#include "help/helpwindow.h"

#include "help/webpage.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QWindow>

namespace {

QPointer<HelpWindow>& theWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

const QString ContentsTab = QStringLiteral("Contents");
const QString IndexTab = QStringLiteral("Index");

} // namespace

HelpWindow* HelpWindow::forHelpFile(const QString& path)
{
    QPointer<HelpWindow>& window = theWindow();
    if (window && window->helpFile() == path)
        return window;
    // Another file: its window goes, like a viewer that is handed a different file.
    delete window.data();
    auto made = std::unique_ptr<HelpWindow>(new HelpWindow(path));
    if (!made->setUp())
        return nullptr;
    window = made.release(); // from now on it deletes itself when closed
    return window;
}

HelpWindow* HelpWindow::current()
{
    return theWindow();
}

HelpWindow::HelpWindow(const QString& path)
    : QWidget(nullptr), m_helpFile(path), m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_navigation(new QTabWidget(m_splitter)), m_engine(new QHelpEngine(path, this)),
      m_browser(new HelpBrowser(m_engine, m_splitter))
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Quillory Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The help window does not keep the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &QWidget::close);

    m_navigation->setObjectName(QStringLiteral("navigation"));
    m_browser->setObjectName(QStringLiteral("page"));
    m_splitter->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    resize(800, 560);
}

HelpWindow::~HelpWindow() = default;

bool HelpWindow::setUp()
{
    m_engine->setReadOnly(true);
    if (!m_engine->setupData())
        return false;
    const QStringList namespaces = m_engine->registeredDocumentations();
    if (namespaces.isEmpty())
        return false;
    m_namespace = namespaces.constFirst();
    // The collection lists the pages but holds none: when the file beside it that does is missing
    // or unreadable, every page would be blank.
    const QList<QUrl> pages = m_engine->files(m_namespace, QString());
    if (pages.isEmpty() || m_engine->fileData(pages.constFirst()).isEmpty())
        return false;

    QHelpContentWidget* contents = m_engine->contentWidget();
    QHelpIndexWidget* index = m_engine->indexWidget();
    contents->setObjectName(QStringLiteral("contents"));
    index->setObjectName(QStringLiteral("index"));
    m_navigation->addTab(contents, ContentsTab);
    m_navigation->addTab(index, IndexTab);
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showPage);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document) { showPage(document.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this, [this](const QList<QHelpLink>& documents) {
        if (!documents.isEmpty())
            showPage(documents.constFirst().url);
    });
    // The Contents follow the page shown, as far as they list it.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [contents](const QUrl& url) {
        const QModelIndex item = contents->indexOf(url);
        if (item.isValid())
            contents->setCurrentIndex(item);
    });
    return true;
}

void HelpWindow::showTopic(const QString& topic, HelpFile::Command command)
{
    const bool viewer = HelpFile::windowType(topic) == QLatin1String(ViewerWindowType);
    m_navigation->setVisible(!viewer);
    if (command == HelpFile::Command::ShowContents)
        m_navigation->setCurrentIndex(0);
    else if (command == HelpFile::Command::ShowIndex)
        m_navigation->setCurrentIndex(1);
    showPage(HelpFile::topicUrl(m_namespace, topic));
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

bool HelpWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked)
        joinModalWindow();
    return QWidget::event(event);
}

void HelpWindow::joinModalWindow()
{
    // A modal dialog (the Options sheet asking for a page's help, or any dialog opened while the
    // help is up) would block this window until it closes. As the dialog's transient window the
    // help is never blocked on its account; to the window manager it stays an ordinary window.
    QWindow* const own = windowHandle();
    QWindow* const modal = QGuiApplication::modalWindow();
    // A dialog of the help window's own keeps blocking it.
    if (!own || !modal || modal == own || own->isAncestorOf(modal, QWindow::IncludeTransients))
        return;
    own->setTransientParent(modal);
}

void HelpWindow::showPage(const QUrl& url)
{
    m_browser->setSource(url);
}

QUrl HelpWindow::currentPage() const
{
    return m_browser->source();
}

bool HelpWindow::navigationShown() const
{
    return !m_navigation->isHidden();
}

QString HelpWindow::currentNavigation() const
{
    return m_navigation->tabText(m_navigation->currentIndex());
}

HelpBrowser::HelpBrowser(QHelpEngine* engine, QWidget* parent) : QTextBrowser(parent), m_engine(engine)
{
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::follow);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    if (name.scheme() == QLatin1String("qthelp"))
        return m_engine->fileData(name);
    return QTextBrowser::loadResource(type, name);
}

void HelpBrowser::follow(const QUrl& link)
{
    const QUrl target = source().resolved(link);
    if (target.scheme() == QLatin1String("qthelp"))
        setSource(target);
    else
        openWebAddress(target.toString());
}
