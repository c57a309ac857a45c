#pragma once
// How the sniffer window names and shows the fields of a captured frame;
// shared by every front end.
#include <string>

#include "capture/c_framelayers.h"  // the names and layers the front ends show
#include "capture/c_protocols.h"    // the protocols the front ends list
#include "net/c_sniffer.h"

// "-->" for direction 0, "<--" for 1.
const char* directionArrow(int direction);
// One line with every field the window shows.
std::string recordLine(int index, const CaptureRecord& r);

class C_Packet;
// The fields of one frame as the sniffer window shows them, one "Name: value"
// per line.
std::string frameDecodeText(const C_Packet& frame, const std::string& time, int direction);
