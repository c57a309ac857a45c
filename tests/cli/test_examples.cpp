// Every bundled lab opens and does what its script expects.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

TEST(ExamplesTest, EveryLabScriptSucceeds)
{
    namespace fs = std::filesystem;
    int scripts = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(KELVARAN_SOURCE_DIR) / "examples")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".cli" || name.rfind("make-", 0) == 0)
            continue;
        ++scripts;
        const std::string command = "cd '" KELVARAN_SOURCE_DIR "' && '" KELVARAN_CLI_PATH
                                    "' --speed max --script 'examples/" + name + "' > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
    }
    EXPECT_GT(scripts, 0);
}

}  // namespace
