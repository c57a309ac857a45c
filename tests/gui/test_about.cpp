// The About box and the application icon: the build's version and the
// icon in every size the desktop installs.
#include <QLabel>
#include <QtTest>

#include "gui/caboutdlg.h"
#include "gui/capplicationicon.h"
#include "guitest.h"

class AboutTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheVersionOfTheBuild()
    {
        CAboutDlg about;
        QStringList texts;
        bool hasIcon = false;
        // The box gives its labels no names the test relies on, so every label is searched; one
        // that holds text has a null pixmap and leaves hasIcon as it was.
        for (QLabel* label : about.findChildren<QLabel*>()) {
            texts << label->text();
            hasIcon = hasIcon || !label->pixmap().isNull();
        }
        QVERIFY2(texts.contains(QString("Kelvaran Version ") + KELVARAN_VERSION), qPrintable(texts.join('|')));
        QVERIFY(hasIcon);
    }
    void theIconHasEveryInstalledSize()
    {
        const QIcon icon = applicationIcon();
        const QList<QSize> sizes = icon.availableSizes();
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
            // QIcon does not enlarge a smaller picture, so a pixmap of the full size shows that
            // this size can really be drawn.
            QCOMPARE(icon.pixmap(size, size).size(), QSize(size, size));
        }
    }
};
GUI_TEST(AboutTest);

#include "test_about.moc"
