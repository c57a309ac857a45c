/*
 * Holds the single queue that every caller shares, constructed on first use.
 */
#include "app/c_eventqueue.h"

C_EventQueue& frontEndEvents()
{
    static C_EventQueue queue;
    return queue;
}
