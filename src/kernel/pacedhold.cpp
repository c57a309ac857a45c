/*
 * Rechecks the stop flag after each wake-up before letting the process continue.
 */
#include "kernel/pacedhold.h"

void passivateWhileStopping()
{
    while (simulationStopping.load(std::memory_order_relaxed))
        passivate();
}
