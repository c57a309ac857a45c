// The consoles as the application core runs them: a command crosses to the
// model in one call, and its answer is on the screen when the key press
// returns, ahead of output the model queued for the console before it.
#include <string>

#include <gtest/gtest.h>

#include "app/c_application.h"
#include "app/c_eventqueue.h"
#include "console/c_consolebox.h"
#include "console/c_consoledlg.h"
#include "net/c_device.h"
#include "net/c_modelevents.h"

namespace {

class AppConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C_Application::logToList();
        C_Application::clearLog();
        C_Application::setClockSpeed(C_Application::MAX_CLOCK_SPEED);
        app.startSimulation(true);
    }
    void TearDown() override
    {
        app.stopSimulation();
        C_Application::setClockSpeed(1.0);
    }
    void runSeconds(double s)
    {
        ASSERT_TRUE(C_Application::runClockFor(s * 1e9));
        app.frontEndEvents().deliver();
    }
    // Types the line and Enter; returns what the text gained from the line on.
    static std::string type(CConsoleBox& box, const std::string& line)
    {
        const std::size_t mark = box.text().size();
        for (char c : line)
            box.typeChar(c);
        box.typeChar(CConsoleBox::KEY_ENTER);
        return box.text().substr(mark);
    }
    // Output the model queues for the element's console, not yet delivered.
    void queueOutput(CWSElement& element, const std::string& text)
    {
        app.withSimulator([&](C_Simulator&) { element.device()->events().consoleAppendText(*element.device(), text); });
    }
    C_Application app;
};

TEST_F(AppConsoleTest, AHostsAnswerIsShownAtOnceAheadOfQueuedOutput)
{
    CWSElement& host = app.createElement(KIND_HOST, 0, 0);
    runSeconds(1);
    C_ConsoleDlg* dlg = app.openConsole(host);
    ASSERT_TRUE(dlg);
    CConsoleBox& box = *dlg->box();
    queueOutput(host, "[queued]");
    const std::string answer = type(box, "ipconfig /all");
    EXPECT_EQ(answer.rfind("ipconfig /all\r\n\r\nIP configuration\r\n\r\n\tHost Name..........: " + host.data.name, 0),
              0u)
        << answer;
    EXPECT_EQ(answer.substr(answer.size() - 4), "C:\\>");
    EXPECT_EQ(answer.find("[queued]"), std::string::npos);
    app.frontEndEvents().deliver();
    EXPECT_EQ(box.text().substr(box.text().size() - 12), "C:\\>[queued]");
}

TEST_F(AppConsoleTest, ARoutersPromptFollowsTheAnswerOfItsModel)
{
    CWSElement& router = app.createElement(KIND_ROUTER, 0, 0);
    runSeconds(1);
    C_ConsoleDlg* dlg = app.openConsole(router);
    ASSERT_TRUE(dlg);
    CConsoleBox& box = *dlg->box();
    type(box, "enable");
    type(box, "configure terminal");
    queueOutput(router, "[queued]");
    // The name reaches the router and the prompt at once; an interface the
    // router lacks is refused by the model and the mode stays.
    EXPECT_EQ(type(box, "hostname R7"), "hostname R7\r\nR7(config)#");
    EXPECT_EQ(type(box, "interface ethernet 3"), "interface ethernet 3\r\n\r\nInvalid input\r\nR7(config)#");
    EXPECT_EQ(box.mode(), ConsoleMode::globalMode);
    type(box, "end");
    const std::string config = type(box, "show running-config");
    EXPECT_NE(config.find("hostname R7\r\n"), std::string::npos) << config;
    EXPECT_EQ(config.find("[queued]"), std::string::npos);
    app.frontEndEvents().deliver();
    EXPECT_EQ(box.text().substr(box.text().size() - 11), "R7#[queued]");
}

}  // namespace
