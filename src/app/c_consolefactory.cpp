#include "app/c_consolefactory.h"

#include "console/c_consolebox.h"

// The host and router consoles are not part of this build yet: their boxes
// are made here once they exist.
std::unique_ptr<CConsoleBox> makeConsoleBox(int /*windowConsoleKind*/, const C_TreeCommandDlg& /*trees*/)
{
    return nullptr;
}
