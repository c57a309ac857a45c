#pragma once
// The texts the model prints to a console, in both languages. Command
// words and texts that read the same in both (addresses, the router's
// answers) are printed as they stand; these are the ones that differ.
// A printf format has the same conversions, in the same order, in both.
#include <cstddef>
#include <string>
#include <string_view>

#include "base/language.h"

enum class ConsoleText {
    HostUnknownCommand,
    PingReply,                // address, time in ms
    PingReplyFrom,            // the start of PingReply, before the address
    PingTimeout,              // address
    PingUnreachable,          // address
    PingUnreachableExceeded,  // address
    TracertHeader,            // address, hops
    TracertBroadcast,
    TracertHopTimeout,
    TracertComplete,
    Count
};

// The text in the active language.
const char* consoleText(ConsoleText id);
const char* consoleText(ConsoleText id, Language language);

// A text of the Slovak forms (as a script's expect or check names it) in
// the given language: each line or stretch between two conversions of a
// Slovak form that stands in the text as whole words becomes the same
// stretch of the other form. Text of no form is left as it is.
std::string inLanguage(std::string_view text, Language language);
// How many stretches inLanguage cuts the form into (the same in both
// languages for every text).
std::size_t consoleTextStretches(ConsoleText id, Language language);
