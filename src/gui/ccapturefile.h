#pragma once
// The questions of the capture commands: the name of the file to write and
// the message of a refusal. Tests replace both through the hooks.
#include <QString>
#include <functional>

class QWidget;

inline constexpr const char* CAPTURE_FILE_FILTER =
    QT_TRANSLATE_NOOP("CaptureFile", "pcapng captures (*.pcapng);;All files (*)");

// Empty when the user cancels.
QString askCaptureFile(QWidget* parent, const QString& title);
void showCaptureError(QWidget* parent, const QString& text);

inline std::function<QString(QWidget*, const QString&)> captureFileQuestion;
inline std::function<void(QWidget*, const QString&)> captureErrorShown;
