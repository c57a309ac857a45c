#pragma once
// The console boxes of host and router console windows. A window asks here
// for the box of its kind when it is first opened, so that the consoles of
// every device kind plug in without the front ends knowing them.
#include <memory>

class CConsoleBox;
class C_TreeCommandDlg;

// Box for a window console kind (C_ConsoleDlg: 0 = router, any other value
// = host), reading `trees`; null while the build has no console of that kind.
std::unique_ptr<CConsoleBox> makeConsoleBox(int windowConsoleKind, const C_TreeCommandDlg& trees);
