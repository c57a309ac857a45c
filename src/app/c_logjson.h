#pragma once
// The event log as JSON Lines: one object per line of the log, with the
// line's simulated time in seconds ("time", null without a clock), its
// stamp, the device's name (null for none), the event's kind, each field of
// the event under its key (addresses in their text form, numbers as
// numbers) and the line's text in the active language.
#include <string>

struct LogRecord;

// The record's object on one line, without the line end.
std::string logRecordJson(const LogRecord& record);
