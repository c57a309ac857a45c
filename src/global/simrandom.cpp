/*
 * Keeps one generator for all callers, created on first use.
 */
#include "global/simrandom.h"

int simRandom()
{
    static RandomSequence sequence;
    return sequence.next();
}
