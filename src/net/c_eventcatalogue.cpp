#include <cstddef>
#include <iterator>

#include "net/c_event.h"

namespace {

struct KindText {
    const char* name;
};

constexpr KindText KINDS[] = {
    {"untyped"},
    {"first-decision"},
};
static_assert(std::size(KINDS) == std::size_t(EventKind::Count));

std::string_view textOf(const ModelEvent& event, std::string_view key)
{
    const EventValue* v = event.field(key);
    if (!v)
        return {};
    if (const auto* s = std::get_if<std::string_view>(v))
        return *s;
    return {};
}

} // namespace

const char* eventKindName(EventKind kind)
{
    return KINDS[std::size_t(kind)].name;
}

std::string renderEvent(const ModelEvent& event, Language /*language*/)
{
    switch (event.kind) {
    case EventKind::Untyped:
        return std::string(textOf(event, "text"));
    default:
        return {};
    }
}
