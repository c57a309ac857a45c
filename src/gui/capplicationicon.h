#pragma once
// The application icon in every size the desktop installs: the window icon
// and the About box's.
#include <QIcon>

QIcon applicationIcon();
