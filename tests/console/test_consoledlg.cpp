/*
 * Opens one console dialog twice and expects its box factory to run at the first opening alone, so
 * that the title, the box and its typed text outlive a close.
 */
#include <gtest/gtest.h>

#include "console/c_consoledlg.h"
#include "consoletest.h"

namespace {

TEST(ConsoleDlg, FirstOpeningMakesAndBindsTheBoxLaterOnesOnlyShow)
{
    std::vector<int> kindsMade;
    C_ConsoleDlg dlg(C_ConsoleDlg::ROUTER_KIND, [&](int kind) {
        kindsMade.push_back(kind);
        return std::make_unique<TestBox>(kind == C_ConsoleDlg::ROUTER_KIND ? CConsoleBox::ROUTER_CONSOLE
                                                                           : CConsoleBox::HOST_CONSOLE);
    });
    EXPECT_EQ(dlg.box(), nullptr);
    EXPECT_FALSE(dlg.isVisible());

    dlg.open("R1");
    ASSERT_NE(dlg.box(), nullptr);
    EXPECT_EQ(kindsMade, std::vector<int>{0});
    EXPECT_EQ(dlg.title(), "Console - R1");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.box()->attached());
    EXPECT_EQ(dlg.box()->text(), "Router>");

    // The unfinished "en" is the marker: it has no line end, so it must still stand after the
    // prompt when the dialog opens again.
    dlg.box()->paste("en");
    dlg.close();
    EXPECT_FALSE(dlg.isVisible());
    dlg.open("other");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(kindsMade.size(), 1u);
    EXPECT_EQ(dlg.title(), "Console - R1");
    EXPECT_EQ(dlg.box()->text(), "Router>en");
}

}  // namespace
