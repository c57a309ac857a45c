#pragma once
// What a front end draws of a cable's end: the link of the interface and
// the spanning-tree state of the port. Simulation thread only.
class C_Device;

inline constexpr int PORT_BLOCKING = 0;
inline constexpr int PORT_LISTENING = 1;
inline constexpr int PORT_LEARNING = 2;
inline constexpr int PORT_FORWARDING = 4;

// The light at a cable's end: the link of the interface there.
inline constexpr int LIGHT_DOWN = 0;
inline constexpr int LIGHT_UP = 1;
inline constexpr int LIGHT_SHUT = 2;  // a router interface shut down
int linkLight(const C_Device& device, int interfaceIndex);

// The port state of a managed switch's interface; PORT_FORWARDING for every
// other device and for an index the device does not have.
int spanningTreeState(const C_Device& device, int interfaceIndex);
