#pragma once
// The 60 x 60 workspace icons of the device kinds, drawn in code.
#include <QPixmap>

inline constexpr int ICON_SIZE = 60;

// The icon of an element kind (host, hub, switch, managed switch, router);
// a faded icon stands for a device still on its way. Null for other kinds.
QPixmap deviceIcon(int kind, bool faded = false);
