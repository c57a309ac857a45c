// The device palette: root items, the user device file korval.ini read at
// creation and written back byte for byte, malformed files, and the device
// dialog's check.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "gui/cdevicelistdlg.h"
#include "gui/cdevicelistview.h"
#include "gui/ckelvaranapp.h"
#include "guitest.h"

namespace {
using Bytes = QByteArray;

// One 25-byte record: id, kind, reserved, the six flags in file order
// (DHCP client, DHCP server, DNS client, DNS server, HTTP client, HTTP
// server) and the 16 name bytes.
Bytes record(int id, int kind, const char* name, std::array<int, 6> flags = {}, int reserved = 0)
{
    Bytes r;
    r.append(char(id)).append(char(kind)).append(char(reserved));
    for (int f : flags)
        r.append(char(f));
    // The field starts as 16 zeros and the name overwrites its front, so "a" is followed by 15
    // zeros. A name of more than 16 bytes would push the record past 25.
    Bytes n(16, '\0');
    n.replace(0, int(strlen(name)), name);
    return r + n;
}

QStringList childTexts(QTreeWidgetItem* root)
{
    QStringList out;
    for (int i = 0; i < root->childCount(); ++i)
        out << root->child(i)->text(0);
    return out;
}
}  // namespace

// Each test gets a new temporary directory and application, so korval.ini is absent until the test
// writes it. The order matters: raw bytes go to disk first, then palette() builds a view, which
// reads them at creation from the working directory set in init. Checks then compare the tree, the
// device list behind it and, for the round trip, the file itself. Dialogs are modal, so the tests
// that meet one queue its answers on a timer beforehand.
class PaletteTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CKelvaranApp> app;

    QString file() const { return dir->filePath("korval.ini"); }
    void writeFile(const Bytes& bytes)
    {
        // The file is closed when f leaves scope, so the bytes are on disk before the caller makes
        // a palette.
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    Bytes readFile() const
    {
        QFile f(file());
        // A file that cannot be opened reads as empty, which can never equal the bytes a test
        // wrote.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : Bytes();
    }
    std::unique_ptr<CDeviceListView> palette() { return std::make_unique<CDeviceListView>(*app); }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        app = std::make_unique<CKelvaranApp>();
        app->setWorkingDirectory(dir->path().toStdString());
    }
    void cleanup() { app.reset(); }

    void userDevicesRoundTrip()
    {
        // The count byte and three 25-byte records make 76 bytes. The ids are out of order and one
        // reserved byte is 0x5A, so sorting the records or zeroing that byte would show in the
        // final comparison.
        const Bytes original = Bytes(1, 3) + record(3, 0, "Web server", {0, 0, 1, 0, 0, 1}) +
                               record(7, 1, "Lab hub", {}, 0x5A) + record(5, 4, "Edge", {1, 1, 0, 0, 1, 0});
        writeFile(original);
        {
            // The view has its own block so that it is destroyed before the file is read back.
            auto p = palette();
            QTreeWidget* tree = p->tree();
            QCOMPARE(tree->topLevelItemCount(), CDeviceListView::ROOT_COUNT);
            QStringList roots;
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                roots << tree->topLevelItem(i)->text(0);
            QCOMPARE(roots, QStringList({"Moving", "Host", "Switch", "Managed switch", "Hub", "Router", "Connection"}));
            QCOMPARE(childTexts(p->rootOf(KIND_HOST)), QStringList({"Web server"}));
            // The kind byte is not the position in the tree: 1 lands under "Hub", which is the
            // fifth root.
            QCOMPARE(childTexts(p->rootOf(KIND_HUB)), QStringList({"Lab hub"}));
            QCOMPARE(childTexts(p->rootOf(KIND_ROUTER)), QStringList({"Edge"}));
            // The last record has id 5, so the next id is 6, even though 7 is in use.
            QCOMPARE(p->nextId(), 6);

            // A click on the user device picks its kind and its host services.
            QTreeWidgetItem* web = p->rootOf(KIND_HOST)->child(0);
            click(tree->viewport(), tree->visualItemRect(web).center());
            QCOMPARE(app->document().currentTool, int(KIND_HOST));
            // Each flag is a bit in file order: the third (DNS client) gives 4 and the sixth (HTTP
            // server) gives 32.
            QCOMPARE(app->serviceFlags, 4 + 32);
            // A root item picks its kind alone.
            click(tree->viewport(), tree->visualItemRect(p->rootOf(KIND_SWITCH)).center());
            QCOMPARE(app->document().currentTool, int(KIND_SWITCH));
            QCOMPARE(app->serviceFlags, 0);

            // Delete on a root item deletes nothing.
            tree->setCurrentItem(p->rootOf(KIND_MANAGED_SWITCH));
            p->deleteUserDevice();
            QCOMPARE(p->deviceList().size(), std::size_t(3));
        }
        QCOMPARE(readFile().toHex(), original.toHex());
    }

    void badFilesLeaveAnEmptyList()
    {
        struct Row {
            const char* what;
            Bytes bytes;
        };
        Bytes unterminated = record(1, 0, "x");
        // The name field begins at byte 9, after three header bytes and six flags; filling all 16
        // bytes leaves no room for the closing zero.
        unterminated.replace(9, 16, Bytes(16, 'n'));
        const Row rows[] = {
            {"empty file", Bytes()},
            {"short record list", Bytes(1, 2) + record(1, 0, "a")},
            {"kind out of range", Bytes(1, 1) + record(1, 9, "a")},
            {"flag other than 0 or 1", Bytes(1, 1) + record(1, 0, "a", {2, 0, 0, 0, 0, 0})},
            {"name without its zero", Bytes(1, 1) + unterminated},
        };
        // One fault empties the whole list: in the short file the first record is sound, yet it is
        // not kept either. Each view is destroyed at the end of its pass, before the next row
        // overwrites the file.
        for (const Row& r : rows) {
            writeFile(r.bytes);
            auto p = palette();
            QVERIFY2(p->tree()->topLevelItemCount() == CDeviceListView::ROOT_COUNT, r.what);
            QVERIFY2(p->deviceList().size() == 0, r.what);
            // Counts the tree's children as well, since the list could be empty while items
            // remained under a root.
            int childCount = 0;
            for (int i = 0; i < CDeviceListView::ROOT_COUNT; ++i)
                childCount += p->tree()->topLevelItem(i)->childCount();
            QVERIFY2(childCount == 0, r.what);
        }
        QFile::remove(file());
        auto p = palette();
        QCOMPARE(p->deviceList().size(), std::size_t(0));
    }

    void insertedDeviceGoesUnderItsKind()
    {
        writeFile(Bytes(1, 1) + record(7, 2, "Core"));
        auto p = palette();
        // insertNewDevice blocks in the dialog's own event loop, so the answers must be queued
        // first; the timer fires once that loop runs.
        QTimer::singleShot(0, this, [] {
            auto* dlg = qobject_cast<CDeviceListDlg*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QString("Device configuration"));
            QCOMPARE(dlg->nameEdit()->text(), QString("User device"));
            // Longer names cannot be typed.
            dlg->nameEdit()->setText("A name far too long for it");
            // 15 characters plus the closing zero fill the 16 name bytes of a record.
            QCOMPARE(dlg->nameEdit()->text().size(), 15);
            dlg->nameEdit()->setText("Printer");
            dlg->kindList()->setCurrentRow(3);  // "Hub"
            dlg->service(1)->setChecked(true);
            dlg->accept();
        });
        p->insertNewDevice();
        QCOMPARE(childTexts(p->rootOf(KIND_HUB)), QStringList({"Printer"}));
        QCOMPARE(p->tree()->topLevelItemCount(), CDeviceListView::ROOT_COUNT);
        const UserDevice* added = p->deviceList().entries().back().get();
        // The file's only device has id 7, so the new one gets 8. Service box 1 is the second
        // flag, DHCP server.
        QCOMPARE(added->id, 8);
        QCOMPARE(added->dhcpServer, 1);
    }

    void okWithoutAKindIsRefused()
    {
        CDeviceListDlg dlg;
        dlg.setEntry("Host A", -1, UserDevice{});
        QString shown;
        // The message box holds up accept() until it is closed, so this is queued before the call.
        // Capturing shown by reference works because accept() returns only after the box has gone.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown = box->text();
            box->accept();
        });
        dlg.accept();
        QCOMPARE(shown, QString(CDeviceListDlg::NO_KIND_MESSAGE));
        // A dialog that was never accepted has the result Rejected, so this shows that accept()
        // stopped short of closing with success.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(dlg.kind(), -1);
    }
};
GUI_TEST(PaletteTest);

#include "test_palette.moc"
