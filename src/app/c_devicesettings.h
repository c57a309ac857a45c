#pragma once
// What a document keeps of a host's services and a router's configuration
// beyond the "Contents" data: read from a running device for saving, and
// put back into a new device by the operations the dialogs and the router
// console use. Simulation thread only.
#include "devices/c_host.h"
#include "document/cwselement.h"

class C_Router;

HostSettings readHostSettings(const C_Host& host);
// `fresh` (read from a running host) takes over from `previous` the kept
// settings of every server that is still stopped.
void keepStoppedServers(HostSettings& fresh, const HostSettings& previous);
// Creates and starts the services of `settings` that the host does not
// have yet and configures them; a server's table gets exactly the saved
// records and pages.
void restoreHostSettings(C_Host& host, const HostSettings& settings);

// Hostname, interface states, RIP and the configured static routes.
RouterSettings readRouterSettings(C_Router& router);
// On a router whose interfaces exist and have their addresses.
void restoreRouterSettings(C_Router& router, const RouterSettings& settings);
