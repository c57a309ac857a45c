/*
 * Picks the concrete console box: ROUTER_KIND gives the router's, any other value the host's, both
 * built on the same trees.
 */
#include "app/c_consolefactory.h"

#include "console/c_consoledlg.h"
#include "console/c_hostconsole.h"
#include "console/c_routerconsole.h"

std::unique_ptr<CConsoleBox> makeConsoleBox(int windowConsoleKind, const C_TreeCommandDlg& trees)
{
    if (windowConsoleKind == C_ConsoleDlg::ROUTER_KIND)
        return std::make_unique<C_RouterConsole>(trees);
    return std::make_unique<C_HostConsole>(trees);
}
