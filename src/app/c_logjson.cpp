/*
 * Builds an ordered JSON object from a log record, so the keys come out in the order they are set
 * here, and dumps it on one line.
 */
#include "app/c_logjson.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "net/logsink.h"

namespace {
constexpr double NS_PER_SECOND = 1e9;

nlohmann::ordered_json valueJson(const EventValue& value)
{
    if (const auto* n = std::get_if<long long>(&value))
        return *n;
    std::string text;
    appendEventValue(text, value);
    return text;
}
}  // namespace

std::string logRecordJson(const LogRecord& record)
{
    nlohmann::ordered_json line;
    // JSON has no NaN, so a missing time becomes null; 1.5e9 ns gives 1.5.
    line["time"] =
        std::isnan(record.time) ? nlohmann::ordered_json() : nlohmann::ordered_json(record.time / NS_PER_SECOND);
    line["stamp"] = record.stamp();
    line["device"] = record.device.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(record.device);
    line["kind"] = eventKindName(record.kind);
    // A field whose key matches one set above replaces that value.
    for (const EventField& f : record.fields)
        line[std::string(f.key)] = valueJson(f.value);
    line["text"] = record.text();
    // Bytes that are not UTF-8 (a name typed in another encoding) are
    // replaced rather than failing the line.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
