/*
 * Builds the About box: the program's icon and a read-only version line at the top, the maker's
 * credits under an envelope picture at the bottom, and a column of Website and Close buttons on
 * the right. Both links are the Website button and a left double click on the envelope, and both
 * go through the one opener function the dialog holds, so a caller can catch them instead of the
 * desktop. The envelope receives its double clicks through the dialog's event filter, which the
 * constructor installs on it.
 */
#include "help/aboutdialog.h"

#include "help/maker.h"
#include "help/webpage.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Side of both pictures in pixels. The envelope's drawing coordinates below assume a canvas of
// this size.
constexpr int IconSize = 32;

// A sealed envelope: the picture that stands for the e-mail link.
QPixmap envelope()
{
    QPixmap pixmap(IconSize, IconSize);
    // A transparent start means only the drawn envelope covers the dialog's background.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The body spans x 3.5 to 28.5 and y 8.5 to 25.5. Both flap lines meet at (16, 18.5), the
    // point where the seal is drawn later.
    const QRectF body(3.5, 8.5, 25, 17);
    painter.setPen(QPen(QColor(60, 60, 90), 1.2));
    painter.setBrush(QColor(250, 246, 226));
    painter.drawRect(body);
    painter.drawLine(body.topLeft(), QPointF(16, 18.5));
    painter.drawLine(body.topRight(), QPointF(16, 18.5));
    // Lighter, thinner lines for the lower folds, which stop short of the flap's tip at (13, 16.5)
    // and (19, 16.5).
    painter.setPen(QPen(QColor(150, 140, 110), 1));
    painter.drawLine(body.bottomLeft(), QPointF(13, 16.5));
    painter.drawLine(body.bottomRight(), QPointF(19, 16.5));
    // The seal.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(178, 34, 34));
    painter.drawEllipse(QPointF(16, 18.5), 2.6, 2.6);
    return pixmap;
}

// Uses the application's window icon when one is set, else the style's desktop icon, both at the
// same 32-pixel size.
QPixmap programIcon(const QWidget& widget)
{
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon.pixmap(IconSize, IconSize);
    return widget.style()->standardIcon(QStyle::SP_DesktopIcon, nullptr, &widget).pixmap(IconSize, IconSize);
}

} // namespace

// A null opener is replaced by openWebAddress with the system launcher, so m_openWebPage can
// always be called.
AboutDialog::AboutDialog(QWidget* parent, WebPageOpener openWebPage)
    : QDialog(parent), m_openWebPage(openWebPage ? std::move(openWebPage)
                                                 : [](const QString& address) { openWebAddress(address); }),
      m_programIcon(new QLabel(this)), m_version(new QLineEdit(versionText(), this)),
      m_mailIcon(new QLabel(this)), m_webSite(new QPushButton(QStringLiteral("&Website"), this)),
      m_close(new QPushButton(QStringLiteral("&Close"), this))
{
    setWindowTitle(QStringLiteral("About Quillory"));
    setFont(QFont(QStringLiteral("Arial"), 8));

    m_programIcon->setObjectName(QStringLiteral("programIcon"));
    m_programIcon->setPixmap(programIcon(*this));

    m_version->setObjectName(QStringLiteral("version"));
    m_version->setAccessibleName(QStringLiteral("Version"));
    m_version->setReadOnly(true);
    m_version->setFrame(false);
    // Tab goes past the version line, as it is only there to be read or selected.
    m_version->setFocusPolicy(Qt::NoFocus);
    // Reads as text on the dialog, not as a box to type in.
    QPalette palette = m_version->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_version->setPalette(palette);

    m_mailIcon->setObjectName(QStringLiteral("mailIcon"));
    m_mailIcon->setPixmap(envelope());
    m_mailIcon->setFixedSize(IconSize, IconSize);
    m_mailIcon->setCursor(Qt::PointingHandCursor);
    // Routes the envelope's events through eventFilter() below.
    m_mailIcon->installEventFilter(this);

    auto* credits = new QLabel(
        QStringLiteral("Written by Tarnwick\nE-mail: %1").arg(QLatin1String(Maker::ContactAddress)), this);
    credits->setObjectName(QStringLiteral("credits"));

    m_webSite->setObjectName(QStringLiteral("webSite"));
    m_close->setObjectName(QStringLiteral("close"));
    // Enter closes the dialog.
    m_close->setDefault(true);
    connect(m_webSite, &QPushButton::clicked, this, &AboutDialog::openWebSite);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_webSite);
    buttons->addWidget(m_close);
    buttons->addStretch(1);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_programIcon, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_version, 0, 1, Qt::AlignTop);
    // Row 1 stays empty and takes all extra height, pushing the mail row to the bottom.
    grid->setRowStretch(1, 1);
    grid->addWidget(m_mailIcon, 2, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(credits, 2, 1, Qt::AlignLeft | Qt::AlignBottom);
    // The button column spans all three rows in column 2.
    grid->addLayout(buttons, 0, 2, 3, 1);
    grid->setColumnStretch(1, 1);
    // Width is the text's advance plus 8 pixels, so the frameless field shows the whole version
    // string.
    m_version->setMinimumWidth(m_version->fontMetrics().horizontalAdvance(versionText()) + 8);
    // The dialog takes its layout's size and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

QString AboutDialog::versionText()
{
    // The minor version is zero-padded to two digits: major 1 and minor 1 give "Quillory version
    // 1.01".
    return QString::asprintf("Quillory version %d.%02d", MajorVersion, MinorVersion);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left double click on the envelope counts, and it sends a mailto: address through the
    // same opener as the website.
    if (watched == m_mailIcon && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_openWebPage(QStringLiteral("mailto:") + QLatin1String(Maker::ContactAddress));
    // The double click goes on to its usual handling.
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::openWebSite()
{
    m_openWebPage(QString::fromLatin1(Maker::WebSiteAddress));
}
