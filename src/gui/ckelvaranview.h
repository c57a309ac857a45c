#pragma once
// The event log view: a list box that shows the log lines as they are
// written, the newest scrolled into view, and saves them to a text file or
// as JSON Lines.
#include <QListWidget>
#include <QString>
#include <atomic>

class CKelvaranView : public QListWidget {
    Q_OBJECT
public:
    static constexpr const char* LOG_SAVE_FILE = "DebugList.txt";
    static constexpr const char* LOG_JSON_SAVE_FILE = "DebugList.jsonl";

    // Becomes the destination of the log sink; lines already waiting show at once.
    explicit CKelvaranView(QWidget* parent = nullptr);
    ~CKelvaranView() override;

    // Takes every waiting line from the log sink.
    void drainLog();
    // Empties the list and the lines still waiting.
    void clearLog();
    // Writes every line followed by "\r\n" to DebugList.txt in `directory`;
    // returns the file's path, or an empty text when it cannot be written.
    QString saveLog(const QString& directory);
    // Writes the log's lines as JSON Lines (c_logjson.h) to DebugList.jsonl
    // in `directory`; returns the path, or an empty text and the problem.
    QString saveLogJson(const QString& directory, QString* problem = nullptr);

private:
    std::atomic<bool> drainScheduled{false};
};
