#pragma once
// The 60 x 60 workspace icons of the device kinds, drawn in code.
#include <QPixmap>

inline constexpr int ICON_SIZE = 60;

// The icon of an element kind (host, hub, switch, managed switch, router);
// a faded icon stands for a device still on its way. Null for other kinds.
// `scale` > 1 draws it with that many pixels per unit (zoom, high-density
// screens): the pixmap's device pixel ratio is `scale`, so it still covers
// 60 x 60 units and stays sharp.
QPixmap deviceIcon(int kind, bool faded = false, qreal scale = 1.0);
