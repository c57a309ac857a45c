#include "app/c_portstate.h"

#include "devices/c_device.h"

// Managed switches are not part of this build yet; until they are, every
// port forwards.
int spanningTreeState(const C_Device& /*device*/, int /*interfaceIndex*/)
{
    return PORT_FORWARDING;
}
