/*
 * Builds the six command trees that the consoles parse against and finds them by number or name.
 * buildCommandTrees() makes the roots and hands each to its own build method, which adds words
 * through keyword() and param(); both end in CommandNode::addChild(), which sorts the new child in
 * and links it to its siblings. Siblings can therefore be added in any order, but a parent has to
 * exist before its children. The path from a root to a node spells a command line, and the code of
 * the last node says what to run. Lookups return null until the build has finished.
 */
#include "console/c_treecommanddlg.h"

#include <algorithm>
#include <cassert>

namespace {

// Letters sort after every other character; case is ignored.
int orderKey(unsigned char c)
{
    // Must exceed the largest unsigned char, 255, so that no other character can tie with a letter
    // or pass it: '-' keeps its 45 and '<' its 60, while the letters take 256 to 281.
    constexpr int LETTERS_FROM = 256;
    // Both cases fold to one key: 'G' and 'g' give 262. By plain character codes 'G' (71) would
    // come before 'e' (101), and "Gateway" would be listed ahead of "ethernet".
    if (c >= 'A' && c <= 'Z')
        return LETTERS_FROM + (c - 'A');
    if (c >= 'a' && c <= 'z')
        return LETTERS_FROM + (c - 'a');
    return c;
}

// Adds a word that is typed as it stands, with isParam 0. The initializer is positional, so it
// depends on the field order of CommandInfo: code, help, isParam, deviceMask. The help text must
// not be null, since it becomes a std::string. addChild() does not take the mask from the parent,
// so each call has to give its own.
CommandNode* keyword(CommandNode* parent, const char* text, std::int32_t code, std::int32_t mask, const char* help)
{
    return parent->addChild(text, CommandInfo{code, help, 0, mask});
}

// Differs from keyword() only in isParam 1, which makes the text a placeholder for a typed value,
// such as "A.B.C.D" or "<0-1>". A range in the text is stored as plain characters and not
// evaluated here.
CommandNode* param(CommandNode* parent, const char* text, std::int32_t code, std::int32_t mask, const char* help)
{
    return parent->addChild(text, CommandInfo{code, help, 1, mask});
}

// Mask shorthands for the tables below. B is 3, the bits of R (1) and S (2) together, so a test
// for either bit succeeds on it.
constexpr std::int32_t R = DEVICE_ROUTER;
constexpr std::int32_t S = DEVICE_SWITCH;
constexpr std::int32_t B = DEVICE_BOTH;

// A switch-only help text shared by many nodes (sic).
constexpr const char* SWITCH_PLACEHOLDER_HELP = "Turn on privileg commands";

// "tracert -h N TARGET": the most hops before the target.
void addTracertHops(CommandNode* tracert)
{
    // Only the last of the three nodes has a code, so "tracert -h" and "tracert -h 30" stay
    // incomplete. That code is 10, the same as for the address directly below tracert, so the code
    // alone does not tell whether a hop limit was typed.
    CommandNode* option = keyword(tracert, "-h", 0, B, "Maximum number of hops to search for target");
    CommandNode* hops = param(option, "<1-255>", 0, B, "Maximum number of hops");
    param(hops, "A.B.C.D", 10, B, "Ip address");
}

}  // namespace

// hasInfo_ stays false, which makes info() return null and isParam() return false for a root.
CommandNode::CommandNode(std::string text) : text_(std::move(text)) {}

CommandNode::CommandNode(std::string text, CommandInfo info)
    : text_(std::move(text)), info_(std::move(info)), hasInfo_(true)
{
}

// Compares character by character through orderKey(); a text that runs out first comes first, so
// "interface" stands before "interfaces". Texts that differ only in case count as equal, as
// neither sorts before the other. The order has to stay strict, because the binary search in
// addChild() relies on it.
bool CommandNode::sortsBefore(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return orderKey(static_cast<unsigned char>(x)) < orderKey(static_cast<unsigned char>(y));
    });
}

// Finds the place by binary search, which works only while children_ is sorted. That holds because
// nothing else inserts into it and a node's text does not change after construction. The returned
// pointer stays valid when later insertions shift the vector's elements, because the nodes
// themselves live on the heap.
CommandNode* CommandNode::addChild(std::string text, CommandInfo info)
{
    auto child = std::make_unique<CommandNode>(std::move(text), std::move(info));
    child->parent_ = this;
    // Taken before child is moved into the vector, after which child is null.
    CommandNode* added = child.get();
    auto place = std::upper_bound(children_.begin(), children_.end(), added->text_,
                                  [](const std::string& t, const std::unique_ptr<CommandNode>& n) {
                                      return sortsBefore(t, n->text_);
                                  });
    // The insertion may reallocate the vector and invalidate older iterators, so place is set anew
    // from the result before the neighbours are read.
    place = children_.insert(place, std::move(child));
    // Relink the sibling chain around the new child.
    if (place != children_.begin())
        (*(place - 1))->next_ = added;
    // Null marks the last child. When "-h" is added under tracert after "A.B.C.D", it becomes the
    // front child, since '-' is 45 and 'A' is 256: no predecessor is relinked, its next_ points at
    // "A.B.C.D", and the next_ of that node stays null.
    added->next_ = (place + 1 != children_.end()) ? (place + 1)->get() : nullptr;
    return added;
}

// Sets built_ last, so that treeOf() and treeByName() return null until every tree is complete. A
// second run would replace the roots and free the nodes that consoles may still point to, hence
// the assert.
void C_TreeCommandDlg::buildCommandTrees()
{
    assert(!built_ && "command trees built twice");
    // The order must follow the tree numbers, because index i is tree 1049 + i: "globalMode" at
    // index 2 is tree 1051. These texts are also the names that treeByName() looks for.
    static constexpr const char* ROOT_TEXTS[TREE_COUNT] = {"userMode",     "privilegMode", "globalMode",
                                                           "globalifMode", "routerMode",   "hostMode"};
    for (int i = 0; i < TREE_COUNT; ++i)
        roots_[i] = std::make_unique<CommandNode>(ROOT_TEXTS[i]);
    // The subtraction turns a tree number into an index into roots_; for the host tree it is 1054
    // - 1049 = 5.
    buildUserMode(*roots_[TREE_USER_MODE - TREE_USER_MODE]);
    buildPrivilegMode(*roots_[TREE_PRIVILEG_MODE - TREE_USER_MODE]);
    buildGlobalMode(*roots_[TREE_GLOBAL_MODE - TREE_USER_MODE]);
    buildGlobalifMode(*roots_[TREE_GLOBALIF_MODE - TREE_USER_MODE]);
    buildRouterMode(*roots_[TREE_ROUTER_MODE - TREE_USER_MODE]);
    buildHostMode(*roots_[TREE_HOST_MODE - TREE_USER_MODE]);
    built_ = true;
}

const CommandNode* C_TreeCommandDlg::treeOf(int treeNumber) const
{
    // The range is checked before the difference is used as an index: 1049 to 1054 give 0 to 5,
    // while 1048 and 1055 return null.
    if (!built_ || treeNumber < TREE_USER_MODE || treeNumber >= TREE_USER_MODE + TREE_COUNT)
        return nullptr;
    return roots_[treeNumber - TREE_USER_MODE].get();
}

const CommandNode* C_TreeCommandDlg::treeByName(std::string_view name) const
{
    // Before the build the entries of roots_ are null, and the loop below would call text()
    // through them.
    if (!built_)
        return nullptr;
    // The comparison is exact, case included, unlike the one in sortsBefore(): "usermode" finds
    // nothing.
    for (const auto& root : roots_)
        if (root->text() == name)
            return root.get();
    return nullptr;
}

// The five modes map in step to 1049 to 1053, so globalMode (3) gives 1051. The host tree has no
// mode of its own and is reached by its number or name.
int C_TreeCommandDlg::treeNumberOf(ConsoleMode mode)
{
    // There is no default label, so that a compiler can warn when a new mode is left out of the
    // switch.
    switch (mode) {
    case ConsoleMode::userMode:
        return TREE_USER_MODE;
    case ConsoleMode::privilegMode:
        return TREE_PRIVILEG_MODE;
    case ConsoleMode::globalMode:
        return TREE_GLOBAL_MODE;
    case ConsoleMode::globalifMode:
        return TREE_GLOBALIF_MODE;
    case ConsoleMode::routerMode:
        return TREE_ROUTER_MODE;
    }
    // Reached only by a value that is none of the enumerators, such as one made by a cast. With
    // asserts disabled such a value gets the user tree.
    assert(false && "unknown console mode");
    return TREE_USER_MODE;
}

// Every node here belongs to both device kinds, so filtering by kind hides nothing. exit has code
// 13 in this tree, not the 22 it has in the privileged, configuration, interface and router trees.
void C_TreeCommandDlg::buildHostMode(CommandNode& root)
{
    CommandNode* arp = keyword(&root, "arp", 0, B, "display arp table");
    keyword(arp, "-a", 11, B, "Show Arp cache");

    keyword(&root, "exit", 13, B, "Close console");

    // This node has both a code and children: the bare word runs 8, while "/all" or "/renew" after
    // it ends the line at 12 or 9.
    CommandNode* ipconfig = keyword(&root, "ipconfig", 8, B, "Display ip configuration");
    keyword(ipconfig, "/all", 12, B, "Display more ip configuration");
    keyword(ipconfig, "/renew", 9, B, "Send DHCP request to DHCP server");

    CommandNode* ping = keyword(&root, "ping", 0, B, "Send echo messages");
    // The address completes the command with code 7. "-t" is its child and not its sibling, so the
    // option is a match only after the address, and the line then ends at code 14.
    CommandNode* pingAddress = param(ping, "A.B.C.D", 7, B, "Ip address");
    keyword(pingAddress, "-t", 14, B, "ping to infinity");

    CommandNode* tracert = keyword(&root, "tracert", 0, B, "Trace route to destination");
    param(tracert, "A.B.C.D", 10, B, "Ip address");
    addTracertHops(tracert);
}

// Some commands stand in the privileged tree too and carry the same numbers there: 3 for "show ip
// route", 4 for "show version", 6 for help and 7 for ping. A number changed here has to be changed
// there as well.
void C_TreeCommandDlg::buildUserMode(CommandNode& root)
{
    keyword(&root, "enable", 1, B, "Turn on privileg commands");
    keyword(&root, "help", 6, B, "Description of the interactive help system");

    CommandNode* ping = keyword(&root, "ping", 0, B, "Send echo messages");
    param(ping, "A.B.C.D", 7, B, "Ip address");

    CommandNode* show = keyword(&root, "show", 0, B, "Show running system information");
    keyword(show, "history", 2, B, "Show command history buffer");
    CommandNode* showIp = keyword(show, "ip", 0, R, "IP information");
    keyword(showIp, "route", 3, R, "IP routing table");
    // Code 5 belongs to this tree; the same words in the privileged tree have code 37.
    keyword(show, "mac-address-table", 5, S, "Display mac-address -table");
    keyword(show, "version", 4, B, "System HW and SW status");

    CommandNode* tracert = keyword(&root, "tracert", 0, B, "Trace route to destination");
    param(tracert, "A.B.C.D", 10, B, "Ip address");
    addTracertHops(tracert);
}

// Words such as configure, erase and show have code 0, so typed alone they are incomplete. exit,
// help and reload have a code and no children, so they are complete at once.
void C_TreeCommandDlg::buildPrivilegMode(CommandNode& root)
{
    CommandNode* clear = keyword(&root, "clear", 0, S, "Reset functions");
    keyword(clear, "clear", 23, S, "Reset functions");

    CommandNode* configure = keyword(&root, "configure", 0, B, "Enter configuration mode");
    keyword(configure, "terminal", 39, B, "Configure from terminal");

    CommandNode* copy = keyword(&root, "copy", 0, B, "copy from one file to another");
    CommandNode* copyRunning = keyword(copy, "runnig-config", 0, B, "Current operating information");
    keyword(copyRunning, "startup-config", 40, B, "Contens of startup configuration");
    CommandNode* copyStartup = keyword(copy, "startup-config", 0, B, "Contens of startup configuration");
    keyword(copyStartup, "running-config", 41, B, "Current operating information");

    // Paired with the undebug branch at the end of this method, which has the same words below it:
    // code 20 here, 21 there.
    CommandNode* debug = keyword(&root, "debug", 0, R, "Debugging function (see also undebug)");
    CommandNode* debugIp = keyword(debug, "ip", 0, R, "IP configuration");
    keyword(debugIp, "rip", 20, R, "RIP protocol");

    CommandNode* erase = keyword(&root, "erase", 0, B, "Erase a filesystem");
    keyword(erase, "starup-config", 43, B, "Contens of startup configuration");

    keyword(&root, "exit", 22, B, "exit from EXEC");
    keyword(&root, "help", 6, B, "Description of the interactive help system");

    CommandNode* ping = keyword(&root, "ping", 0, B, "Send echo messages");
    param(ping, "A.B.C.D", 7, B, "Ping destination address");

    keyword(&root, "reload", 42, B, "Halt and perform a cold restart");

    CommandNode* show = keyword(&root, "show", 0, B, "Show running system information");
    keyword(show, "access-list", 36, R, "List access list");
    keyword(show, "arp", 26, B, "ARP table");
    // interface and interfaces are separate nodes. The first needs a type and a number, as in
    // "show interface ethernet 0" (code 30); the second is complete by itself (code 27).
    CommandNode* showInterface = keyword(show, "interface", 0, B, "Interface status and configuration");
    CommandNode* showIfEthernet = keyword(showInterface, "ethernet", 0, R, "IEEE 802.3");
    param(showIfEthernet, "<0-1>", 30, R, "Interface number");
    CommandNode* showIfLoopback = keyword(showInterface, "loopback", 0, R, "virtual interface");
    param(showIfLoopback, "<0-100>", 29, R, "Interface number");
    keyword(show, "interfaces", 27, B, "Interface status and configuration");
    CommandNode* showIp = keyword(show, "ip", 0, R, "IP configuration information");
    CommandNode* showIpInterface = keyword(showIp, "interface", 0, R, "Interface information");
    CommandNode* showIpIfEthernet = keyword(showIpInterface, "ethernet", 0, R, "IEEE 802.3");
    param(showIpIfEthernet, "<0-1>", 0, R, "Interface number");
    keyword(showIp, "protocols", 34, R, "IP routing protocol process,parameters and statistics");
    keyword(showIp, "route", 3, R, "IP routing table");
    keyword(show, "mac-address-table", 37, S, SWITCH_PLACEHOLDER_HELP);
    keyword(show, "protocols", 35, R, "Active network routing protocols");
    keyword(show, "running-config", 24, B, "Current operating information");
    keyword(show, "spanning-tree", 38, S, SWITCH_PLACEHOLDER_HELP);
    keyword(show, "starup-config", 25, B, "Contens of startup configuration");
    keyword(show, "version", 4, B, "System HW and SW status");

    CommandNode* undebug = keyword(&root, "undebug", 0, R, "Disable debugging functions");
    CommandNode* undebugIp = keyword(undebug, "ip", 0, R, "IP configuration");
    keyword(undebugIp, "rip", 21, R, "RIP protocol");
}

// Router and switch commands stand side by side in this tree, and only the mask tells them apart.
// Under interface, ethernet and loopback are router nodes and fastethernet is a switch node, each
// with its own code on the number that follows: 106, 105 and 107.
void C_TreeCommandDlg::buildGlobalMode(CommandNode& root)
{
    const char* const SW = SWITCH_PLACEHOLDER_HELP;

    keyword(&root, "end", 100, B, "Exit from configure mode");
    keyword(&root, "exit", 22, B, "Exit from configuration mode");

    CommandNode* hostname = keyword(&root, "hostname", 0, B, "Set system's network name");
    param(hostname, "word", 108, B, "this systems's network name");

    // An ordinary variable name here, but the Windows COM headers define interface as a macro, so
    // including them above would break this method.
    CommandNode* interface = keyword(&root, "interface", 0, B, "Select an interface to configure");
    CommandNode* ifEthernet = keyword(interface, "ethernet", 0, R, "IEEE 802.3");
    param(ifEthernet, "<0-1>", 106, R, "Ethernet interface number");
    CommandNode* ifFast = keyword(interface, "fastethernet", 0, S, SW);
    param(ifFast, "<0-15>", 107, S, SW);
    CommandNode* ifLoopback = keyword(interface, "loopback", 0, R, "Loopback interface");
    param(ifLoopback, "<0-100>", 105, R, "Loopback interface number");

    CommandNode* ip = keyword(&root, "ip", 0, B, "GLobal IP configuration subcommands");
    CommandNode* ipAddress = keyword(ip, "address", 0, S, SW);
    CommandNode* ipAddressValue = param(ipAddress, "A.B.C.D", 0, S, SW);
    param(ipAddressValue, "mask", 101, S, SW);
    CommandNode* ipGateway = keyword(ip, "default-gateway", 0, S, SW);
    param(ipGateway, "<0-65536>", 104, S, SW);
    param(ipGateway, "A.B.C.D", 102, S, SW);
    // The mask is followed by one of two branches, an interface or a gateway address. In both, the
    // node before the optional distance already has the code and the distance repeats it, so the
    // line may end at either: 121 for "ip route A.B.C.D mask ethernet 0" with or without a
    // distance, 109 for the gateway form.
    CommandNode* ipRoute = keyword(ip, "route", 0, R, "Established static routes");
    CommandNode* ipRouteNet = param(ipRoute, "A.B.C.D", 0, R, "IP address");
    CommandNode* ipRouteMask = param(ipRouteNet, "mask", 0, R, "Subnet mask");
    CommandNode* ipRouteEthernet = keyword(ipRouteMask, "ethernet", 0, R, "Interface type");
    CommandNode* ipRouteIf = param(ipRouteEthernet, "<0-1>", 121, R, "interface number");
    param(ipRouteIf, "<0-255>", 121, R, "administrative distance");
    CommandNode* ipRouteGateway = param(ipRouteMask, "Gateway", 109, R, "Gateway Ip address");
    param(ipRouteGateway, "distance", 109, R, "Administrative distance");

    CommandNode* mac = keyword(&root, "mac-address-table", 0, S, SW);
    CommandNode* macStatic = keyword(mac, "static", 0, S, SW);
    CommandNode* macValue = param(macStatic, "MAC address", 0, S, SW);
    CommandNode* macInterface = keyword(macValue, "interface", 0, S, SW);
    CommandNode* macFast = keyword(macInterface, "fastethernet", 0, S, SW);
    param(macFast, "<0-15>", 103, S, SW);

    // Taking a command back has a code of its own: 122 and 111 answer the routes of 121 and 109,
    // and 112 answers the "router rip" of 110. The route branch repeats the shape of "ip route"
    // above, so the two have to be changed together.
    CommandNode* no = keyword(&root, "no", 0, B, "Disable commands");
    CommandNode* noIp = keyword(no, "ip", 0, R, "GLobal IP configuration subcommands");
    CommandNode* noIpAddress = keyword(noIp, "address", 0, S, "Delete ip address");
    CommandNode* noIpAddressValue = param(noIpAddress, "A.B.C.D", 0, S, "Delete ip address");
    keyword(noIpAddressValue, "mask", 113, S, "Net Mask");
    CommandNode* noIpGateway = keyword(noIp, "default-gateway", 0, S, "Delete default gateway");
    keyword(noIpGateway, "A.B.C.D", 114, S, "Ip address");
    CommandNode* noIpRoute = keyword(noIp, "route", 0, R, "Disable static routes");
    CommandNode* noIpRouteNet = param(noIpRoute, "A.B.C.D", 0, R, "IP address");
    CommandNode* noIpRouteMask = param(noIpRouteNet, "mask", 0, R, "Destination Subnet mask");
    CommandNode* noIpRouteEthernet = keyword(noIpRouteMask, "ethernet", 0, R, "Interface type");
    CommandNode* noIpRouteIf = param(noIpRouteEthernet, "<0-1>", 122, R, "Interface number");
    param(noIpRouteIf, "<0-255>", 122, R, "administrative distance");
    CommandNode* noIpRouteGateway = param(noIpRouteMask, "Gateway", 111, R, "Gateway Ip address");
    param(noIpRouteGateway, "AD", 111, R, "Administrativ distance");
    CommandNode* noMac = keyword(no, "mac-address-table", 0, S, "Delete static MAC");
    CommandNode* noMacStatic = keyword(noMac, "static", 0, S, "Delete static MAC");
    CommandNode* noMacValue = param(noMacStatic, "mac", 0, S, "0000.0000.0000 mac address");
    CommandNode* noMacInterface = keyword(noMacValue, "interface", 0, S, "interface");
    CommandNode* noMacFast = keyword(noMacInterface, "fastethernet", 0, S, "Type of interface");
    param(noMacFast, "0-15", 115, S, "Number of interface");
    CommandNode* noRouter = keyword(no, "router", 0, R, "Disable router protocol");
    keyword(noRouter, "rip", 112, R, "Disable router protocol rip");

    CommandNode* router = keyword(&root, "router", 0, R, "Enable routing process");
    keyword(router, "rip", 110, R, "Routing information protocol (RIP)");

    CommandNode* spanningTree = keyword(&root, "spanning-tree", 0, S, SW);
    keyword(spanningTree, "priority", 0, S, SW);
}

// Each setting in this tree has a counterpart below no with its own code: description 202 and 117,
// ip address 200 and 118, split-horizon 203 and 123, shutdown 201 and 116.
void C_TreeCommandDlg::buildGlobalifMode(CommandNode& root)
{
    CommandNode* description = keyword(&root, "description", 0, R, "Interface specific information");
    param(description, "LINE", 202, R, "Up to 80 character describing interface");

    keyword(&root, "exit", 22, B, "Exit from interface mode");

    CommandNode* ip = keyword(&root, "ip", 0, B, "Interface Internet Protocol config commads");
    CommandNode* ipAddress = keyword(ip, "address", 0, R, "Set IP address of an interface");
    // Has code 0, so an address without a mask is an incomplete line; the mask node below it runs
    // 200.
    CommandNode* ipAddressValue = param(ipAddress, "A.B.C.D", 0, R, "IP address");
    param(ipAddressValue, "Mask", 200, R, "Subnet mask address");
    keyword(ip, "split-horizon", 203, R, "Perform split horizon");

    // "no" alone leaves interface mode like exit (code 22), deliberately.
    CommandNode* no = keyword(&root, "no", 22, R, "Disable commands ");
    keyword(no, "description", 117, R, "Interface specific description");
    CommandNode* noIp = keyword(no, "ip", 0, R, "Interface internet protocol network commands");
    CommandNode* noIpAddress = keyword(noIp, "address", 0, R, "Interface internet protocol network commands");
    CommandNode* noIpAddressValue = param(noIpAddress, "A.B.C.D", 0, R, "ip address");
    param(noIpAddressValue, "mask", 118, R, "Subnet mask address");
    keyword(noIp, "split-horizon", 123, R, "Perform split horizon");
    keyword(no, "shutdown", 116, R, "Shutdown the selected interface ");

    keyword(&root, "shutdown", 201, B, "Shutdown the selected interface");
}

// Every node is router-only. network runs 300 and is taken back by 119; passive-interface with its
// interface number runs 301 and is taken back by 120. Unlike in the interface tree, a bare no has
// code 0 here and is incomplete.
void C_TreeCommandDlg::buildRouterMode(CommandNode& root)
{
    keyword(&root, "exit", 22, R, "Exit from routing protocol configuration mode");

    CommandNode* network = keyword(&root, "network", 0, R, "Enable routing on an IP network");
    param(network, "A.B.C.D", 300, R, "IP address");

    CommandNode* no = keyword(&root, "no", 0, R, "Negate command or set its default");
    CommandNode* noNetwork = keyword(no, "network", 0, R, "Enable routing on an IP network");
    param(noNetwork, "A.B.C.D", 119, R, "IP address");
    CommandNode* noPassive = keyword(no, "passive-interface", 0, R, "Suppres routing updates on an interface");
    CommandNode* noPassiveEthernet = keyword(noPassive, "ethernet", 0, R, "IEEE 802.3");
    param(noPassiveEthernet, "<0-1>", 120, R, "Interface number");

    CommandNode* passive = keyword(&root, "passive-interface", 0, R, "Suppres routing updates on an interface");
    CommandNode* passiveEthernet = keyword(passive, "ethernet", 0, R, "IEEE 802.3");
    param(passiveEthernet, "<0-1>", 301, R, "Interface number");
}
