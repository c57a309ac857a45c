/*
 * Builds the console box at most once and from then on only toggles a visibility flag.
 */
#include "console/c_consoledlg.h"

#include <cassert>

C_ConsoleDlg::C_ConsoleDlg(int consoleKind, BoxFactory factory)
    : consoleKind_(consoleKind), factory_(std::move(factory))
{
    assert(factory_ && "console window without a box factory");
}

void C_ConsoleDlg::open(const std::string& deviceName)
{
    if (!box_) {
        title_ = "Console - " + deviceName;
        box_ = factory_(consoleKind_);
        assert(box_ && "box factory made no box");
        box_->attachWindow();
        // The captured this stays valid because the window owns the box and cannot be copied.
        box_->onHide = [this] { close(); };
    }
    visible_ = true;
}
