#include "gui/capplicationicon.h"

#include <QSize>
#include <QString>

namespace {
constexpr int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};
}

QIcon applicationIcon()
{
    // The resources live in this static library: registered on first use.
    Q_INIT_RESOURCE(kelvaran);
    QIcon icon;
    for (int size : ICON_SIZES)
        icon.addFile(QString(":/icons/kelvaran-%1.png").arg(size), QSize(size, size));
    return icon;
}
