#pragma once
// The console window of a host or router, without a window toolkit: it
// owns the console box, binds it on the first opening and is afterwards only
// shown and hidden.
//
// The box is made on the first opening by a factory for the window's
// console kind, so that the host and router consoles plug in from outside.
// Until then box() is null.
#include <functional>
#include <memory>
#include <string>

#include "console/c_consolebox.h"

class C_ConsoleDlg {
public:
    // Window console kinds: 0 = router, any other value = host.
    static constexpr int ROUTER_KIND = 0;
    static constexpr int HOST_KIND = 2;

    // Makes the box for a window console kind.
    using BoxFactory = std::function<std::unique_ptr<CConsoleBox>(int consoleKind)>;

    C_ConsoleDlg(int consoleKind, BoxFactory factory);
    C_ConsoleDlg(const C_ConsoleDlg&) = delete;
    C_ConsoleDlg& operator=(const C_ConsoleDlg&) = delete;

    // First call: creates the window (title "Console - <deviceName>"), makes
    // and binds the box. Every call then shows the window.
    void open(const std::string& deviceName);
    // Only hides: box, prompt, mode and history survive.
    void close() { visible_ = false; }

    bool isVisible() const { return visible_; }
    bool windowCreated() const { return box_ != nullptr; }
    const std::string& title() const { return title_; }
    int consoleKind() const { return consoleKind_; }
    CConsoleBox* box() const { return box_.get(); }

private:
    const int consoleKind_;
    BoxFactory factory_;
    std::unique_ptr<CConsoleBox> box_;
    std::string title_;
    bool visible_ = false;
};
