// The event log view: lines appear as they are written, newest in view, and
// "Save log window" writes them with CRLF line ends.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QtTest>
#include <thread>

#include "gui/ckelvaranview.h"
#include "guitest.h"
#include "net/logsink.h"
#include "net/writelog.h"

// Writes lines through the log functions and checks what a view lists and what its two save
// methods put on disk. The view catches up with the log after the write call, so each test waits
// with a QTRY macro before it reads items or saves. The sink outlives the views, so init empties
// it and directs the log to the list before each slot.
class LogViewTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        setLogDestination(LOG_TO_LIST);
        logSink().clear();
    }

    void linesAppearAsWritten()
    {
        CKelvaranView view;
        // Kept low so that 50 lines overflow it; if they all fitted, the scroll bar check below
        // would pass with both values at 0.
        view.resize(400, 120);
        view.show();
        // Writes from a second thread, while the view is read only on the GUI thread. After the
        // join all 50 lines are written, but not necessarily listed yet.
        std::thread writer([] {
            for (int i = 0; i < 50; ++i)
                writeLogLine(nullptr, {"Hub_1 prijal ramec", " ", std::to_string(i)});
        });
        writer.join();
        QTRY_COMPARE(view.count(), 50);
        QVERIFY(view.item(0)->text().endsWith("] Hub_1 prijal ramec 0"));
        QVERIFY(view.item(49)->text().endsWith("] Hub_1 prijal ramec 49"));
        QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    }

    void keepsTheNewestTailOfTheLog()
    {
        CKelvaranView view;
        writeLogLine(nullptr, {"oldest"});
        QTRY_COMPARE(view.count(), 1);
        // With "oldest" this makes one line more than the limit, so exactly that line must drop
        // out and number 0 becomes the first item.
        for (std::size_t i = 0; i < LOG_TAIL_LINES; ++i)
            writeLogLine(nullptr, {"Host_1 neodpovedam na ARP request", " ", std::to_string(i)});
        // Waits for the last text, not the count: the count can already be at the limit one line
        // earlier, with "oldest" still listed.
        QTRY_VERIFY(view.count() > 0 &&
                    view.item(view.count() - 1)->text().endsWith(QString(" %1").arg(LOG_TAIL_LINES - 1)));
        QCOMPARE(view.count(), int(LOG_TAIL_LINES));
        QVERIFY(view.item(0)->text().endsWith("] Host_1 neodpovedam na ARP request 0"));
    }

    void saveWritesEveryLineWithCrLf()
    {
        CKelvaranView view;
        writeLogLine(nullptr, {"Start Simulator!"});
        writeLogLine(nullptr, {"Switch ready!"});
        QTRY_COMPARE(view.count(), 2);
        QTemporaryDir dir;
        const QString path = view.saveLog(dir.path());
        QCOMPARE(path, dir.filePath("DebugList.txt"));
        QFile f(path);
        // Opened without the Text flag, so the carriage returns reach the checks on every
        // platform.
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const QList<QByteArray> lines = bytes.split('\n');
        // Two lines that each end in a line feed split into three parts, the last one empty.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith("] Start Simulator!\r"));
        QVERIFY(lines[1].endsWith("] Switch ready!\r"));
        QVERIFY(lines[2].isEmpty());
        // The save must leave no hold on the list behind.
        QCOMPARE(logListHold(), 0);
    }

    // One JSON object a line: the event's kind and fields beside the text.
    void saveAsJsonWritesEachLineAsItsEvent()
    {
        CKelvaranView view;
        writeEventLine(nullptr, ModelEvent{EventKind::ArpEntryExpired, nullptr, {{"mac", MacAddress("0a1b2c3d4e5f")}}});
        writeLogLine(nullptr, {"plain text"});
        QTRY_COMPARE(view.count(), 2);
        QTemporaryDir dir;
        QString problem;
        const QString path = view.saveLogJson(dir.path(), &problem);
        QCOMPARE(path, dir.filePath("DebugList.jsonl"));
        QVERIFY(problem.isEmpty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.size(), 3);
        const QJsonObject event = QJsonDocument::fromJson(lines[0]).object();
        QCOMPARE(event.value("kind").toString(), QString("arp-entry-expired"));
        QCOMPARE(event.value("mac").toString(), QString("0a1b2c3d4e5f"));
        // A missing key would give an undefined value, for which isNull is false, so the key must
        // be present with a JSON null.
        QVERIFY(event.value("device").isNull());
        QCOMPARE(event.value("text").toString(), QString(" ARP zaznam s mac: [0a1b2c3d4e5f] zmazany "));
        QCOMPARE(event.value("stamp").toString(), QString(NO_TIME_STAMP));
        const QJsonObject text = QJsonDocument::fromJson(lines[1]).object();
        // A line written as plain text still becomes an object, with the kind "untyped" and its
        // text without the stamp prefix.
        QCOMPARE(text.value("kind").toString(), QString("untyped"));
        QCOMPARE(text.value("text").toString(), QString("plain text"));
        QCOMPARE(logListHold(), 0);
        // A folder that cannot be written: no path, the reason.
        QVERIFY(view.saveLogJson(dir.filePath("missing/folder"), &problem).isEmpty());
        QVERIFY(problem.contains("cannot write"));
        // The failed save has to give up its hold as well.
        QCOMPARE(logListHold(), 0);
    }
};
GUI_TEST(LogViewTest);

#include "test_log.moc"
