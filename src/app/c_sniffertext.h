#pragma once
// How the sniffer window names and shows the fields of a captured frame;
// shared by every front end.
#include <string>

#include "other/c_sniffer.h"

// Null when the type has no name (the window keeps its previous text).
const char* ethernetTypeName(int type);
const char* ipProtocolName(int protocol);
const char* arpOperationName(int operation);
const char* icmpTypeName(int type);
// "-->" for direction 0, "<--" for 1.
const char* directionArrow(int direction);
// One line with every field the window shows.
std::string recordLine(int index, const CaptureRecord& r);
