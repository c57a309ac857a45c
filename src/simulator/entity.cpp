/*
 * Binds a named object to its simulation: construction links it into the owner's list, and
 * print(), which report() uses for its name block, hands its formatted text to the owner's vprint.
 */
#include "simulator/entity.h"

#include <cstdarg>

#include "simulator/simulation.h"

CEntity::CEntity(CSimulation* owner, const char* name) : owner(owner), name(name ? name : "")
{
    into(owner);
}

CEntity::~CEntity() = default;

void CEntity::executeEvent(int, int)
{
    kernelPrint("**ERROR** %s\n", "CEntity::executeEvent: Overload this method");
    shutdown();
}

void CEntity::print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    owner->vprint(format, args);
    va_end(args);
}

void CEntity::report()
{
    print("\n----------------------------------------------\nName : %s", getName());
}
