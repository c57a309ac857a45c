#include "gui/ckelvaranview.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QScrollBar>

#include "net/logsink.h"
#include "net/writelog.h"

CKelvaranView::CKelvaranView(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMinimumWidth(100);
    QFont f = font();
    f.setStyleHint(QFont::Monospace);
    f.setFamily("DejaVu Sans Mono");
    setFont(f);
    // The notify runs on the writer's thread: it only schedules a drain here.
    logSink().setNotify([this] {
        if (!drainScheduled.exchange(true))
            QMetaObject::invokeMethod(this, &CKelvaranView::drainLog, Qt::QueuedConnection);
    });
    drainLog();
}

CKelvaranView::~CKelvaranView()
{
    logSink().setNotify(nullptr);
}

void CKelvaranView::drainLog()
{
    drainScheduled.store(false);
    const std::vector<std::string> lines = logSink().drain();
    if (lines.empty())
        return;
    // The list keeps the newest LOG_TAIL_LINES lines, like the sink.
    const std::size_t limit = logSink().capacity();
    const std::size_t skip = lines.size() > limit ? lines.size() - limit : 0;
    QStringList texts;
    texts.reserve(int(lines.size() - skip));
    for (std::size_t i = skip; i < lines.size(); ++i)
        texts << QString::fromStdString(lines[i]);
    addItems(texts);
    if (const int excess = count() - int(limit); excess > 0)
        model()->removeRows(0, excess);
    scrollToBottom();
}

void CKelvaranView::clearLog()
{
    logSink().clear();
    clear();
}

QString CKelvaranView::saveLog(const QString& directory)
{
    // Lines written meanwhile are dropped, as the list is held.
    setLogListHold(1);
    drainLog();
    const QString path = QDir(directory).filePath(LOG_SAVE_FILE);
    QFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (int i = 0; ok && i < count(); ++i)
        ok = file.write(item(i)->text().toUtf8() + "\r\n") >= 0;
    file.close();
    setLogListHold(0);
    return ok ? path : QString();
}
