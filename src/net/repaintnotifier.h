#pragma once
// Repaint requests from the simulation thread to the front end.
//
// requestRepaint() sets repaintRequested to 1 and hands the message
// WM_REPAINT_REQUEST (1026, both parameters 0) to the installed notifier.
// The notifier runs on the simulation thread and must not block: it only
// queues the message for the front end. Without a notifier only the flag is
// set.
#include <atomic>
#include <functional>

inline constexpr int WM_REPAINT_REQUEST = 1026;  // the first user message + 2

// Set by the simulation, cleared by the front end once it has repainted.
extern std::atomic<int> repaintRequested;

using RepaintNotifier = std::function<void(int message, long wParam, long lParam)>;

// Installs (or, with an empty function, removes) the notifier.
void setRepaintNotifier(RepaintNotifier notifier);
void requestRepaint();
