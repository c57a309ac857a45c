#pragma once
// The topology document: the element list (its first member is always the
// placeholder element), the connection list, the element counter, the
// current tool and the selected element.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/cwselement.h"

class CKelvaranDoc {
public:
    CKelvaranDoc();

    // Empties the document back to the placeholder alone.
    void reset();

    // A new element numbered counter + 1.
    CWSElement& addElement(std::int32_t kind, std::int32_t x, std::int32_t y);
    CWSConnection& addConnection(std::uint32_t first, std::uint32_t second);
    void removeElement(const CWSElement* element);
    void removeConnection(const CWSConnection* connection);

    // Element numbers and device names are unique in a document: both
    // lookups go through an index of positions, checked on every hit and
    // rebuilt in one pass on a miss.
    CWSElement* findElement(std::uint32_t number) const;
    CWSElement* findByName(const std::string& name) const;
    CWSElement& placeholder() const { return *elements.front(); }

    std::vector<std::unique_ptr<CWSElement>> elements;
    std::vector<std::unique_ptr<CWSConnection>> connections;
    std::int32_t elementCounter = 0;
    std::int32_t currentTool = KIND_NONE;
    CWSElement* selected = nullptr;

private:
    void reindex() const;

    mutable std::unordered_map<std::uint32_t, std::size_t> byNumber;
    mutable std::unordered_map<std::string, std::size_t> byName;
};
