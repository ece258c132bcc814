// Pictures at a scale factor of 2: each one has a form drawn for twice the pixels, so that a HiDPI
// screen shows it sharp instead of a blurred enlargement of the small one.
#include "bars/toolbarpictures.h"
#include "forms/formpictures.h"
#include "forms/logoform.h"
#include "tree/imagestrip.h"
#include "tree/treeimages.h"

#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QTest>

using ToolbarPictures::Command;

Q_DECLARE_METATYPE(QIcon)

class TestSharpPictures : public QObject
{
    Q_OBJECT

private slots:
    void iconsHaveTwiceThePixels_data();
    void iconsHaveTwiceThePixels();
    void treePicturesKeepTheirPixelsAtTwice();
    void logoFollowsTheScreen();
};

void TestSharpPictures::iconsHaveTwiceThePixels_data()
{
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<QSize>("size");
    for (int i = 0; i < TreeImages::strip().count(); ++i)
        QTest::addRow("tree picture %d", i) << TreeImages::strip().icon(i) << QSize(16, 16);
    for (int i = 0; i < ToolbarPictures::CommandCount; ++i)
        QTest::addRow("toolbar picture %d", i)
            << ToolbarPictures::icon(static_cast<Command>(i)) << QSize(16, 15);
    QTest::newRow("open eye") << FormPictures::openEye() << QSize(32, 32);
    QTest::newRow("closed eye") << FormPictures::closedEye() << QSize(32, 32);
}

void TestSharpPictures::iconsHaveTwiceThePixels()
{
    QFETCH(QIcon, icon);
    QFETCH(QSize, size);
    for (const qreal ratio : {1.0, 2.0}) {
        const QPixmap picture = icon.pixmap(size, ratio);
        QCOMPARE(picture.devicePixelRatio(), ratio);
        QCOMPARE(picture.size(), size * ratio);
        QCOMPARE(picture.deviceIndependentSize().toSize(), size);
    }
}

void TestSharpPictures::treePicturesKeepTheirPixelsAtTwice()
{
    // Drawn pixel by pixel, the large form has only the colours of the small one: nothing is
    // smoothed, as an enlargement would blend each edge into its neighbours.
    const ImageStrip& strip = TreeImages::strip();
    for (int i = 0; i < strip.count(); ++i) {
        const QImage small = strip.icon(i).pixmap(QSize(16, 16), 1.0).toImage();
        const QImage large = strip.icon(i).pixmap(QSize(16, 16), 2.0).toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                colours.insert(small.pixel(x, y));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                QVERIFY2(colours.contains(large.pixel(x, y)),
                         qPrintable(QStringLiteral("picture %1 at %2,%3").arg(i).arg(x).arg(y)));
    }
}

void TestSharpPictures::logoFollowsTheScreen()
{
    // The test runs at a scale factor of 2 (see main).
    QCOMPARE(qApp->devicePixelRatio(), 2.0);
    LogoForm form;
    const QPixmap logo = form.findChild<QLabel*>(QStringLiteral("logo"))->pixmap();
    QCOMPARE(logo.devicePixelRatio(), 2.0);
    QCOMPARE(logo.size(), QSize(240, 68));
    QCOMPARE(FormPictures::logo(1).size(), QSize(120, 34));
}

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestSharpPictures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sharppictures.moc"
