// Finding the document's elements by number and by name while the element
// list changes under the lookups.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "document/ckelvarandoc.h"

namespace {

// Three devices named D1..D3 and numbered 1..3; every lookup made once, so
// that each change below meets a filled index.
struct Doc {
    CKelvaranDoc doc;
    Doc()
    {
        for (int i = 1; i <= 3; ++i)
            doc.addElement(KIND_HOST, 0, 0).data.name = "D" + std::to_string(i);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_NE(doc.findElement(std::uint32_t(i)), nullptr);
            EXPECT_NE(doc.findByName("D" + std::to_string(i)), nullptr);
        }
    }
    CWSElement* at(std::size_t i) const { return doc.elements[i].get(); }
};

struct Change {
    const char* name;
    std::function<void(Doc&)> apply;
    // Expected element position per number 1..4 and name D1..D4 (0: none).
    std::size_t byNumber[4];
    std::size_t byName[4];
};

TEST(KelvaranDoc, LookupsFollowEveryChangeOfTheElementList)
{
    const Change changes[] = {
        {"nothing", [](Doc&) {}, {1, 2, 3, 0}, {1, 2, 3, 0}},
        {"first removed: the others move up", [](Doc& d) { d.doc.removeElement(d.at(1)); }, {0, 1, 2, 0}, {0, 1, 2, 0}},
        {"added", [](Doc& d) { d.doc.addElement(KIND_SWITCH, 0, 0).data.name = "D4"; }, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"renamed", [](Doc& d) { d.at(2)->data.name = "D4"; }, {1, 2, 3, 0}, {1, 0, 3, 2}},
        {"reordered", [](Doc& d) { std::swap(d.doc.elements[1], d.doc.elements[3]); }, {3, 2, 1, 0}, {3, 2, 1, 0}},
        {"reset", [](Doc& d) { d.doc.reset(); }, {0, 0, 0, 0}, {0, 0, 0, 0}},
        // The placeholder is numbered 0 and is never a device.
        {"placeholder named", [](Doc& d) { d.at(0)->data.name = "D4"; }, {1, 2, 3, 0}, {1, 2, 3, 0}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        Doc d;
        c.apply(d);
        for (int i = 0; i < 4; ++i) {
            const std::string name = "D" + std::to_string(i + 1);
            CWSElement* byNumber = d.doc.findElement(std::uint32_t(i + 1));
            CWSElement* byName = d.doc.findByName(name);
            EXPECT_EQ(byNumber, c.byNumber[i] ? d.at(c.byNumber[i]) : nullptr) << "number " << i + 1;
            EXPECT_EQ(byName, c.byName[i] ? d.at(c.byName[i]) : nullptr) << name;
        }
        EXPECT_EQ(d.doc.findElement(0), nullptr);
    }
}

}  // namespace
