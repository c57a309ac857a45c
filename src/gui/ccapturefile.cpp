/*
 * Each function hands over to its hook when one is set and otherwise opens Qt's own modal dialog,
 * which holds the caller until the user has answered.
 */
#include "gui/ccapturefile.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

QString askCaptureFile(QWidget* parent, const QString& title)
{
    if (captureFileQuestion)
        return captureFileQuestion(parent, title);
    QString path = QFileDialog::getSaveFileName(parent, title, QString(),
                                                QCoreApplication::translate("CaptureFile", CAPTURE_FILE_FILTER));
    // A cancelled dialog gives an empty path, which must stay empty.
    if (!path.isEmpty() && !path.contains('.'))
        path += ".pcapng";
    return path;
}

void showCaptureError(QWidget* parent, const QString& text)
{
    if (captureErrorShown)
        captureErrorShown(parent, text);
    else
        QMessageBox::warning(parent, QCoreApplication::translate("CaptureFile", "Capture"), text);
}
