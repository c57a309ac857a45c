#pragma once
// How a console handler reaches the model. Handlers run on the front end's
// thread and do their model work inside runOnModel; by default the work runs
// right there (single-threaded tests), and the application core routes it to
// the simulation thread.
#include <functional>

using ModelRunner = std::function<void(const std::function<void()>&)>;

void runOnModel(const std::function<void()>& work);
// Null restores running in place.
void setModelRunner(ModelRunner runner);
