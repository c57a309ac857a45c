#include "gui/ckelvaranview.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QScrollBar>

#include "app/c_application.h"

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
    C_Application::notifyLog([this] {
        if (!drainScheduled.exchange(true))
            QMetaObject::invokeMethod(this, &CKelvaranView::drainLog, Qt::QueuedConnection);
    });
    drainLog();
}

CKelvaranView::~CKelvaranView()
{
    C_Application::notifyLog(nullptr);
}

void CKelvaranView::drainLog()
{
    // Cleared before the lines are taken, so a line written after that schedules another drain.
    drainScheduled.store(false);
    const std::vector<std::string> lines = C_Application::drainLog();
    if (lines.empty())
        return;
    // The list keeps the newest LOG_TAIL_LINES lines, like the sink.
    const std::size_t limit = C_Application::logCapacity();
    // With a limit of 100 and 130 waiting lines, the oldest 30 are never turned into items.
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
    C_Application::clearLog();
    clear();
}

QString CKelvaranView::saveLog(const QString& directory)
{
    // Lines written meanwhile are dropped, as the list is held.
    C_Application::holdLog(true);
    // Takes in the lines that were already waiting, so they reach the file too.
    drainLog();
    const QString path = QDir(directory).filePath(LOG_SAVE_FILE);
    QFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The first failed write ends the loop and makes the result empty.
    for (int i = 0; ok && i < count(); ++i)
        ok = file.write(item(i)->text().toUtf8() + "\r\n") >= 0;
    file.close();
    C_Application::holdLog(false);
    return ok ? path : QString();
}

QString CKelvaranView::saveLogJson(const QString& directory, QString* problem)
{
    // The lines of the list, as the sink keeps them: written meanwhile are
    // dropped, as the list is held.
    C_Application::holdLog(true);
    drainLog();
    const QString path = QDir(directory).filePath(LOG_JSON_SAVE_FILE);
    const std::string error = C_Application::saveLogJson(path.toStdString());
    C_Application::holdLog(false);
    if (!error.empty()) {
        if (problem)
            *problem = QString::fromStdString(error);
        return {};
    }
    return path;
}
