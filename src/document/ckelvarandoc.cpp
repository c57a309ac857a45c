/*
 * Owns the elements and connections of one topology and finds elements by number or device name.
 * The two lookup maps hold positions in the element vector that adding, removing and resetting
 * leave as they are, so a remembered position may be out of date and is compared with the element
 * found there before use. Numbers come from a counter that removal does not lower, so a deleted
 * element's number is not given out again until a reset.
 */
#include "document/ckelvarandoc.h"

#include <algorithm>

CKelvaranDoc::CKelvaranDoc()
{
    reset();
}

void CKelvaranDoc::reset()
{
    elements.clear();
    connections.clear();
    elements.push_back(std::make_unique<CWSElement>(0, KIND_PLACEHOLDER));
    elementCounter = 0;
    currentTool = KIND_NONE;
    selected = nullptr;
}

CWSElement& CKelvaranDoc::addElement(std::int32_t kind, std::int32_t x, std::int32_t y)
{
    elements.push_back(std::make_unique<CWSElement>(std::uint32_t(++elementCounter), kind, x, y));
    return *elements.back();
}

CWSConnection& CKelvaranDoc::addConnection(std::uint32_t first, std::uint32_t second)
{
    connections.push_back(std::make_unique<CWSConnection>(first, second));
    return *connections.back();
}

// Needs a live pointer: erasing destroys the element, so `selected` is dropped first. Connections
// that name its number stay in the list.
void CKelvaranDoc::removeElement(const CWSElement* element)
{
    if (selected == element)
        selected = nullptr;
    std::erase_if(elements, [&](auto& e) { return e.get() == element && e->kind != KIND_PLACEHOLDER; });
}

void CKelvaranDoc::removeConnection(const CWSConnection* connection)
{
    std::erase_if(connections, [&](auto& c) { return c.get() == connection; });
}

CWSElement* CKelvaranDoc::findElement(std::uint32_t number) const
{
    auto hit = [&]() -> CWSElement* {
        const auto it = byNumber.find(number);
        // After a removal a remembered position can lie past the end.
        if (it == byNumber.end() || it->second >= elements.size())
            return nullptr;
        CWSElement* e = elements[it->second].get();
        return e->number == number && e->kind != KIND_PLACEHOLDER ? e : nullptr;
    };
    if (CWSElement* e = hit())
        return e;
    // An unknown number costs a full rebuild before it gives null.
    reindex();
    return hit();
}

CWSElement* CKelvaranDoc::findByName(const std::string& name) const
{
    auto hit = [&]() -> CWSElement* {
        const auto it = byName.find(name);
        if (it == byName.end() || it->second >= elements.size())
            return nullptr;
        CWSElement* e = elements[it->second].get();
        return e->isDevice() && e->data.name == name ? e : nullptr;
    };
    if (CWSElement* e = hit())
        return e;
    reindex();
    return hit();
}

// The first position of every number and name, as the plain scans find them.
void CKelvaranDoc::reindex() const
{
    byNumber.clear();
    byName.clear();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const CWSElement& e = *elements[i];
        // try_emplace leaves an existing key alone, so a later duplicate does not replace the
        // first position.
        if (e.kind != KIND_PLACEHOLDER)
            byNumber.try_emplace(e.number, i);
        if (e.isDevice())
            byName.try_emplace(e.data.name, i);
    }
}
