/*
 * Checks the console's command trees against written-out listings, and the order in which a node
 * keeps its children. The helpers flatten a tree into one text line per node, holding its path,
 * kind, code, devices and help, so a single vector comparison covers content, nesting and order.
 * The trees come from commandTrees(), which builds them once and shares them read-only among the
 * tests. The last two tests build small trees of their own to check sorting and default values
 * apart from the real commands.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/c_treecommanddlg.h"
#include "consoletest.h"

namespace {

using Lines = std::vector<std::string>;

// Turns a device mask into the word used in the listings.
const char* maskName(std::int32_t mask)
{
    switch (mask) {
    case DEVICE_ROUTER:
        return "router";
    case DEVICE_SWITCH:
        return "switch";
    case DEVICE_BOTH:
        return "both";
    }
    // Any other value is listed as a question mark, so it shows up as a mismatch in the comparison
    // instead of passing for a known kind.
    return "?";
}

// Every node below `node` in order, one line each:
// path | kind code devices | "help"
void listNodes(const CommandNode& node, const std::string& path, Lines& out)
{
    // Goes depth first: a node is listed before its children, and its whole subtree before its
    // next sibling. The expected listings have to be written in the same order.
    for (const CommandNode* c = node.firstChild(); c; c = c->nextSibling()) {
        // The path is empty for children of the root, which keeps a leading blank out of their
        // lines.
        const std::string p = path.empty() ? c->text() : path + " " + c->text();
        // A root has no info, so the walk starts at its children and never reads the info of the
        // node it was given.
        const CommandInfo& info = *c->info();
        // Only the value 1 counts as a parameter. The help is put in quotes so that blanks at its
        // end can be seen and compared.
        out.push_back(p + " | " + (info.isParam == 1 ? "param " : "keyword ") + std::to_string(info.code) + " " +
                      maskName(info.deviceMask) + " | \"" + info.help + "\"");
        listNodes(*c, p, out);
    }
}

// The number must belong to a built tree: treeOf returns null for others, and the result is
// dereferenced unchecked.
Lines wholeTree(int treeNumber)
{
    Lines out;
    listNodes(*commandTrees().treeOf(treeNumber), "", out);
    return out;
}

// The subtree under the root child `word`, the child itself included.
Lines subtree(int treeNumber, const std::string& word)
{
    // The blank after the word matches both the child's own line, where the separator follows, and
    // the lines of its descendants. It also keeps out longer words: "ip " does not match a line
    // that starts with "ipconfig".
    Lines all = wholeTree(treeNumber);
    Lines out;
    for (const std::string& line : all)
        if (line.starts_with(word + " "))
            out.push_back(line);
    return out;
}

// Collects the first words of a mode in sibling order, without going deeper.
Lines rootChildren(int treeNumber)
{
    Lines out;
    for (const CommandNode* c = commandTrees().treeOf(treeNumber)->firstChild(); c; c = c->nextSibling())
        out.push_back(c->text());
    return out;
}

// A tree can be found by number or by name, and both ways have to lead to the same node, not just
// to an equal one.
TEST(CommandTrees, RootsCarryTheModeNamesAndNoInfo)
{
    const struct {
        int number;
        const char* name;
    } cases[] = {
        {C_TreeCommandDlg::TREE_USER_MODE, "userMode"},     {C_TreeCommandDlg::TREE_PRIVILEG_MODE, "privilegMode"},
        {C_TreeCommandDlg::TREE_GLOBAL_MODE, "globalMode"}, {C_TreeCommandDlg::TREE_GLOBALIF_MODE, "globalifMode"},
        {C_TreeCommandDlg::TREE_ROUTER_MODE, "routerMode"}, {C_TreeCommandDlg::TREE_HOST_MODE, "hostMode"},
    };
    for (const auto& c : cases) {
        const CommandNode* root = commandTrees().treeOf(c.number);
        // Stops the test here on a missing tree, because the next lines dereference the root.
        ASSERT_NE(root, nullptr) << c.number;
        EXPECT_EQ(root->text(), c.name);
        EXPECT_EQ(root->info(), nullptr);
        EXPECT_EQ(root->parent(), nullptr);
        EXPECT_EQ(commandTrees().treeByName(c.name), root);
    }
    // Numbers without a tree give null; 1048 is just below the user mode's 1049.
    EXPECT_EQ(commandTrees().treeOf(1048), nullptr);
    EXPECT_EQ(commandTrees().treeOf(1055), nullptr);
    // Names are matched with their case: hostMode exists, hostmode does not.
    EXPECT_EQ(commandTrees().treeByName("hostmode"), nullptr);
    // A new object has no trees until buildCommandTrees has run, which is why the shared accessor
    // calls it before handing the object out.
    EXPECT_EQ(C_TreeCommandDlg().treeOf(C_TreeCommandDlg::TREE_USER_MODE), nullptr);
}

// The numbers are written out instead of using the constants, so a change to a constant's value is
// noticed too.
TEST(CommandTrees, ModesMapToTheirTreeNumbers)
{
    EXPECT_EQ(C_TreeCommandDlg::treeNumberOf(ConsoleMode::userMode), 1049);
    EXPECT_EQ(C_TreeCommandDlg::treeNumberOf(ConsoleMode::privilegMode), 1050);
    EXPECT_EQ(C_TreeCommandDlg::treeNumberOf(ConsoleMode::globalMode), 1051);
    EXPECT_EQ(C_TreeCommandDlg::treeNumberOf(ConsoleMode::globalifMode), 1052);
    EXPECT_EQ(C_TreeCommandDlg::treeNumberOf(ConsoleMode::routerMode), 1053);
}

// Comparing whole vectors checks the order as well as the names, so a command added to a mode has
// to be entered here at its sorted place.
TEST(CommandTrees, RootChildrenOfEveryTree)
{
    const struct {
        int number;
        Lines children;
    } cases[] = {
        {C_TreeCommandDlg::TREE_HOST_MODE, {"arp", "exit", "ipconfig", "ping", "tracert"}},
        {C_TreeCommandDlg::TREE_USER_MODE, {"enable", "help", "ping", "show", "tracert"}},
        {C_TreeCommandDlg::TREE_PRIVILEG_MODE,
         {"clear", "configure", "copy", "debug", "erase", "exit", "help", "ping", "reload", "show", "undebug"}},
        {C_TreeCommandDlg::TREE_GLOBAL_MODE,
         {"end", "exit", "hostname", "interface", "ip", "mac-address-table", "no", "router", "spanning-tree"}},
        {C_TreeCommandDlg::TREE_GLOBALIF_MODE, {"description", "exit", "ip", "no", "shutdown"}},
        {C_TreeCommandDlg::TREE_ROUTER_MODE, {"exit", "network", "no", "passive-interface"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rootChildren(c.number), c.children) << c.number;
}

// A node may carry a code and still have children: ping with an address has code 7, and -t after
// it has 14. Tracert ends in code 10 with or without -h and its hop count, while the steps before
// the address have code 0.
TEST(CommandTrees, HostTree)
{
    const Lines expected = {
        R"(arp | keyword 0 both | "display arp table")",
        R"(arp -a | keyword 11 both | "Show Arp cache")",
        R"(exit | keyword 13 both | "Close console")",
        R"(ipconfig | keyword 8 both | "Display ip configuration")",
        R"(ipconfig /all | keyword 12 both | "Display more ip configuration")",
        R"(ipconfig /renew | keyword 9 both | "Send DHCP request to DHCP server")",
        R"(ping | keyword 0 both | "Send echo messages")",
        R"(ping A.B.C.D | param 7 both | "Ip address")",
        R"(ping A.B.C.D -t | keyword 14 both | "ping to infinity")",
        R"(tracert | keyword 0 both | "Trace route to destination")",
        R"(tracert -h | keyword 0 both | "Maximum number of hops to search for target")",
        R"(tracert -h <1-255> | param 0 both | "Maximum number of hops")",
        R"(tracert -h <1-255> A.B.C.D | param 10 both | "Ip address")",
        R"(tracert A.B.C.D | param 10 both | "Ip address")",
    };
    EXPECT_EQ(wholeTree(C_TreeCommandDlg::TREE_HOST_MODE), expected);
}

// Commands shared with the host console keep their codes here: 7 for ping and 10 for tracert. The
// device column separates router commands such as show ip route from switch commands such as show
// mac-address-table, though both sit in one tree.
TEST(CommandTrees, UserTree)
{
    const Lines expected = {
        R"(enable | keyword 1 both | "Turn on privileg commands")",
        R"(help | keyword 6 both | "Description of the interactive help system")",
        R"(ping | keyword 0 both | "Send echo messages")",
        R"(ping A.B.C.D | param 7 both | "Ip address")",
        R"(show | keyword 0 both | "Show running system information")",
        R"(show history | keyword 2 both | "Show command history buffer")",
        R"(show ip | keyword 0 router | "IP information")",
        R"(show ip route | keyword 3 router | "IP routing table")",
        R"(show mac-address-table | keyword 5 switch | "Display mac-address -table")",
        R"(show version | keyword 4 both | "System HW and SW status")",
        R"(tracert | keyword 0 both | "Trace route to destination")",
        R"(tracert -h | keyword 0 both | "Maximum number of hops to search for target")",
        R"(tracert -h <1-255> | param 0 both | "Maximum number of hops")",
        R"(tracert -h <1-255> A.B.C.D | param 10 both | "Ip address")",
        R"(tracert A.B.C.D | param 10 both | "Ip address")",
    };
    EXPECT_EQ(wholeTree(C_TreeCommandDlg::TREE_USER_MODE), expected);
}

// Takes two subtrees out of the large privileged tree. Words and help are compared letter for
// letter as the tree holds them, so any change of text has to be made in both places.
TEST(CommandTrees, PrivilegedShowAndCopy)
{
    // The singular interface goes on to a type and a number, while interfaces is a separate
    // command with code 27. The shorter word sorts first, and all of its subtree is listed before
    // the longer one.
    const Lines show = {
        R"(show | keyword 0 both | "Show running system information")",
        R"(show access-list | keyword 36 router | "List access list")",
        R"(show arp | keyword 26 both | "ARP table")",
        R"(show interface | keyword 0 both | "Interface status and configuration")",
        R"(show interface ethernet | keyword 0 router | "IEEE 802.3")",
        R"(show interface ethernet <0-1> | param 30 router | "Interface number")",
        R"(show interface loopback | keyword 0 router | "virtual interface")",
        R"(show interface loopback <0-100> | param 29 router | "Interface number")",
        R"(show interfaces | keyword 27 both | "Interface status and configuration")",
        R"(show ip | keyword 0 router | "IP configuration information")",
        R"(show ip interface | keyword 0 router | "Interface information")",
        R"(show ip interface ethernet | keyword 0 router | "IEEE 802.3")",
        R"(show ip interface ethernet <0-1> | param 0 router | "Interface number")",
        R"(show ip protocols | keyword 34 router | "IP routing protocol process,parameters and statistics")",
        R"(show ip route | keyword 3 router | "IP routing table")",
        R"(show mac-address-table | keyword 37 switch | "Turn on privileg commands")",
        R"(show protocols | keyword 35 router | "Active network routing protocols")",
        R"(show running-config | keyword 24 both | "Current operating information")",
        R"(show spanning-tree | keyword 38 switch | "Turn on privileg commands")",
        R"(show starup-config | keyword 25 both | "Contens of startup configuration")",
        R"(show version | keyword 4 both | "System HW and SW status")",
    };
    EXPECT_EQ(subtree(C_TreeCommandDlg::TREE_PRIVILEG_MODE, "show"), show);

    // Only the second file name completes a copy, so the codes 40 and 41 sit on the last words and
    // the first file name has 0.
    const Lines copy = {
        R"(copy | keyword 0 both | "copy from one file to another")",
        R"(copy runnig-config | keyword 0 both | "Current operating information")",
        R"(copy runnig-config startup-config | keyword 40 both | "Contens of startup configuration")",
        R"(copy startup-config | keyword 0 both | "Contens of startup configuration")",
        R"(copy startup-config running-config | keyword 41 both | "Current operating information")",
    };
    EXPECT_EQ(subtree(C_TreeCommandDlg::TREE_PRIVILEG_MODE, "copy"), copy);
}

TEST(CommandTrees, GlobalIpAndNo)
{
    // The help shared by the switch nodes below, with the quotes that listNodes puts around it.
    const std::string SW = R"("Turn on privileg commands")";
    // Router and switch commands share this subtree: ip address is for switches, ip route for
    // routers. An optional distance keeps the code of the shorter form, 121 after ethernet and 109
    // after Gateway. The order ignores case, so ethernet comes before Gateway, and <0-65536> comes
    // before A.B.C.D because it starts with a non-letter.
    const Lines ip = {
        R"(ip | keyword 0 both | "GLobal IP configuration subcommands")",
        "ip address | keyword 0 switch | " + SW,
        "ip address A.B.C.D | param 0 switch | " + SW,
        "ip address A.B.C.D mask | param 101 switch | " + SW,
        "ip default-gateway | keyword 0 switch | " + SW,
        "ip default-gateway <0-65536> | param 104 switch | " + SW,
        "ip default-gateway A.B.C.D | param 102 switch | " + SW,
        R"(ip route | keyword 0 router | "Established static routes")",
        R"(ip route A.B.C.D | param 0 router | "IP address")",
        R"(ip route A.B.C.D mask | param 0 router | "Subnet mask")",
        R"(ip route A.B.C.D mask ethernet | keyword 0 router | "Interface type")",
        R"(ip route A.B.C.D mask ethernet <0-1> | param 121 router | "interface number")",
        R"(ip route A.B.C.D mask ethernet <0-1> <0-255> | param 121 router | "administrative distance")",
        R"(ip route A.B.C.D mask Gateway | param 109 router | "Gateway Ip address")",
        R"(ip route A.B.C.D mask Gateway distance | param 109 router | "Administrative distance")",
    };
    EXPECT_EQ(subtree(C_TreeCommandDlg::TREE_GLOBAL_MODE, "ip"), ip);

    // Taking a route away has codes of its own: 111 for a gateway route that was set with 109, and
    // 122 for an ethernet route that was set with 121.
    const Lines no = {
        R"(no | keyword 0 both | "Disable commands")",
        R"(no ip | keyword 0 router | "GLobal IP configuration subcommands")",
        R"(no ip address | keyword 0 switch | "Delete ip address")",
        R"(no ip address A.B.C.D | param 0 switch | "Delete ip address")",
        R"(no ip address A.B.C.D mask | keyword 113 switch | "Net Mask")",
        R"(no ip default-gateway | keyword 0 switch | "Delete default gateway")",
        R"(no ip default-gateway A.B.C.D | keyword 114 switch | "Ip address")",
        R"(no ip route | keyword 0 router | "Disable static routes")",
        R"(no ip route A.B.C.D | param 0 router | "IP address")",
        R"(no ip route A.B.C.D mask | param 0 router | "Destination Subnet mask")",
        R"(no ip route A.B.C.D mask ethernet | keyword 0 router | "Interface type")",
        R"(no ip route A.B.C.D mask ethernet <0-1> | param 122 router | "Interface number")",
        R"(no ip route A.B.C.D mask ethernet <0-1> <0-255> | param 122 router | "administrative distance")",
        R"(no ip route A.B.C.D mask Gateway | param 111 router | "Gateway Ip address")",
        R"(no ip route A.B.C.D mask Gateway AD | param 111 router | "Administrativ distance")",
        R"(no mac-address-table | keyword 0 switch | "Delete static MAC")",
        R"(no mac-address-table static | keyword 0 switch | "Delete static MAC")",
        R"(no mac-address-table static mac | param 0 switch | "0000.0000.0000 mac address")",
        R"(no mac-address-table static mac interface | keyword 0 switch | "interface")",
        R"(no mac-address-table static mac interface fastethernet | keyword 0 switch | "Type of interface")",
        R"(no mac-address-table static mac interface fastethernet 0-15 | param 115 switch | "Number of interface")",
        R"(no router | keyword 0 router | "Disable router protocol")",
        R"(no router rip | keyword 112 router | "Disable router protocol rip")",
    };
    EXPECT_EQ(subtree(C_TreeCommandDlg::TREE_GLOBAL_MODE, "no"), no);
}

// The help of no and of no shutdown ends in a blank, while that of shutdown does not. The blanks
// are part of the expected text, so an editor that trims inside strings would break this test.
TEST(CommandTrees, InterfaceTreeKeepsTrailingBlanks)
{
    const Lines expected = {
        R"(description | keyword 0 router | "Interface specific information")",
        R"(description LINE | param 202 router | "Up to 80 character describing interface")",
        R"(exit | keyword 22 both | "Exit from interface mode")",
        R"(ip | keyword 0 both | "Interface Internet Protocol config commads")",
        R"(ip address | keyword 0 router | "Set IP address of an interface")",
        R"(ip address A.B.C.D | param 0 router | "IP address")",
        R"(ip address A.B.C.D Mask | param 200 router | "Subnet mask address")",
        R"(ip split-horizon | keyword 203 router | "Perform split horizon")",
        R"(no | keyword 22 router | "Disable commands ")",
        R"(no description | keyword 117 router | "Interface specific description")",
        R"(no ip | keyword 0 router | "Interface internet protocol network commands")",
        R"(no ip address | keyword 0 router | "Interface internet protocol network commands")",
        R"(no ip address A.B.C.D | param 0 router | "ip address")",
        R"(no ip address A.B.C.D mask | param 118 router | "Subnet mask address")",
        R"(no ip split-horizon | keyword 123 router | "Perform split horizon")",
        R"(no shutdown | keyword 116 router | "Shutdown the selected interface ")",
        R"(shutdown | keyword 201 both | "Shutdown the selected interface")",
    };
    EXPECT_EQ(wholeTree(C_TreeCommandDlg::TREE_GLOBALIF_MODE), expected);
}

// Each setting has one code to make it and another to take it back: 300 and 119 for network, 301
// and 120 for passive-interface.
TEST(CommandTrees, RouterTree)
{
    const Lines expected = {
        R"(exit | keyword 22 router | "Exit from routing protocol configuration mode")",
        R"(network | keyword 0 router | "Enable routing on an IP network")",
        R"(network A.B.C.D | param 300 router | "IP address")",
        R"(no | keyword 0 router | "Negate command or set its default")",
        R"(no network | keyword 0 router | "Enable routing on an IP network")",
        R"(no network A.B.C.D | param 119 router | "IP address")",
        R"(no passive-interface | keyword 0 router | "Suppres routing updates on an interface")",
        R"(no passive-interface ethernet | keyword 0 router | "IEEE 802.3")",
        R"(no passive-interface ethernet <0-1> | param 120 router | "Interface number")",
        R"(passive-interface | keyword 0 router | "Suppres routing updates on an interface")",
        R"(passive-interface ethernet | keyword 0 router | "IEEE 802.3")",
        R"(passive-interface ethernet <0-1> | param 301 router | "Interface number")",
    };
    EXPECT_EQ(wholeTree(C_TreeCommandDlg::TREE_ROUTER_MODE), expected);
}

// The order has to come from addChild itself, so the same words are put in by two different
// sequences and must come out alike.
TEST(CommandNodeOrder, NonLettersBeforeLettersCaseIgnoredWhateverTheInsertionOrder)
{
    // Plain character codes would put ~y after all the letters and every capital before the small
    // letters. Here ~y stands before a, and A.B.C.D falls between a and b. A word that begins
    // another comes first, as interface does before interfaces.
    const Lines sorted = {"-t",       "0-15",    "<0-65536>", "~y",         "a",   "A.B.C.D",    "b",
                          "ethernet", "Gateway", "interface", "interfaces", "mac", "MAC address"};
    Lines forward = sorted;
    // Starts the insertion at A.B.C.D, the sixth word, so that the non-letters and a arrive last
    // and have to be placed in front.
    std::rotate(forward.begin(), forward.begin() + 5, forward.end());
    Lines backward(sorted.rbegin(), sorted.rend());
    for (const Lines& insertion : {forward, backward}) {
        // A new root for each sequence, or the children of the first would still be there for the
        // second.
        CommandNode root("test");
        for (const std::string& text : insertion)
            root.addChild(text, CommandInfo{});
        Lines got;
        for (const CommandNode* c = root.firstChild(); c; c = c->nextSibling()) {
            EXPECT_EQ(c->parent(), &root);
            got.push_back(c->text());
        }
        EXPECT_EQ(got, sorted);
        // The count is kept apart from the walk over the siblings, so it is checked as well.
        EXPECT_EQ(root.childCount(), sorted.size());
    }
}

// The info is given a code, a help text and the parameter flag, but no device mask, so the default
// of the field is what gets tested.
TEST(CommandNodeOrder, NodesBuiltWithoutAMaskBelongToBothKinds)
{
    CommandNode root("test");
    const CommandNode* child = root.addChild("x", CommandInfo{5, "help", 1});
    EXPECT_EQ(child->info()->deviceMask, DEVICE_BOTH);
    EXPECT_TRUE(child->isParam());
    EXPECT_FALSE(child->hasChildren());
    // A leaf returns null as its first child, which is what ends the loops and the recursion of
    // the helpers above.
    EXPECT_EQ(child->firstChild(), nullptr);
}

}  // namespace
