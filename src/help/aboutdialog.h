#pragma once

#include "services/programinfo.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// "About Quillory": the version, and links to the maker's web site and e-mail address.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MajorVersion = ProgramInfo::VersionMajor;
    static constexpr int MinorVersion = ProgramInfo::VersionMinor;

    using WebPageOpener = std::function<void(const QString& address)>;

    // The links go to OpenWebPage unless another opener is given.
    explicit AboutDialog(QWidget* parent = nullptr, WebPageOpener openWebPage = {});

    // "Quillory version 1.01".
    static QString versionText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openWebSite();

    WebPageOpener m_openWebPage;
    QLabel* m_programIcon;
    QLineEdit* m_version;
    QLabel* m_mailIcon;
    QPushButton* m_webSite;
    QPushButton* m_close;
};
