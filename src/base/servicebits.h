#pragma once
// The application services of a host as a bit set: what the host dialog
// sets, the document stores and C_Host::serviceBits reports.

enum ServiceBit : int {
    DHCP_CLIENT = 1,
    DHCP_SERVER = 2,
    DNS_CLIENT = 4,
    DNS_SERVER = 8,
    HTTP_CLIENT = 16,
    HTTP_SERVER = 32,
};
inline constexpr int ALL_SERVICE_BITS = 63;

// The numbers the document carries.
static_assert(DHCP_CLIENT == 1 && DHCP_SERVER == 2 && DNS_CLIENT == 4 && DNS_SERVER == 8 && HTTP_CLIENT == 16 &&
              HTTP_SERVER == 32);
static_assert(ALL_SERVICE_BITS == (DHCP_CLIENT | DHCP_SERVER | DNS_CLIENT | DNS_SERVER | HTTP_CLIENT | HTTP_SERVER));
