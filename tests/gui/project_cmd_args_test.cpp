// The command line: which options count, and the order of its steps.
#include "document/cmd_args.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records what the command line asked of the program, in order.
std::vector<std::string> CallsOf(const QStringList& params) {
    std::vector<std::string> calls;
    TCmdArgs::THost host;
    host.setLanguage = [&](const QString& l) { calls.push_back("lang:" + l.toStdString()); };
    host.fullScreen = [&] { calls.emplace_back("fullscreen"); };
    host.fullWindow = [&] { calls.emplace_back("fullwindow"); };
    host.openProject = [&](const std::string& f) { calls.push_back("open:" + f); };
    host.setPage = [&](int i) { calls.push_back("page:" + std::to_string(i)); };
    host.connect = [&] {
        calls.emplace_back("connect");
        return true;
    };
    TCmdArgs::Apply(params, host);
    return calls;
}

struct TCmdCase {
    QStringList params;
    std::vector<std::string> calls;
};

TEST(ProjectCmdArgs, StepsInTheirOrder) {
    const TCmdCase cases[] = {
        {{}, {}},
        {{"tank.pnlx", "-runmode", "-connect"}, {"open:tank.pnlx", "page:0", "page:0", "connect"}},
        {{"tank.pnlx", "-connect", "-runmode"}, {"open:tank.pnlx", "page:0", "page:0", "connect"}},
        // Steps 5 to 7 only when the first parameter is not an option.
        {{"-runmode"}, {}},
        {{"-connect", "tank.pnlx"}, {}},
        {{"-lang=en", "tank.pnlx"}, {"lang:en"}},
        {{"tank.pnlx", "-RUNMODE"}, {"open:tank.pnlx", "page:0"}},
        {{"/data/tank.pnlx"}, {"open:/data/tank.pnlx"}},
        // The extension is compared exactly; other names are ignored and the steps go on.
        {{"TANK.PNLX"}, {}},
        {{"TANK.PNLX", "-runmode"}, {"page:0"}},
        {{"tank.txt", "-connect"}, {"page:0", "connect"}},
        {{"", "-runmode"}, {"page:0"}},
        // Languages in the order de, en, zh; the last one given stays.
        {{"-lang=zh", "-LANG=EN", "-lang=de"}, {"lang:de", "lang:en", "lang:zh"}},
        {{"-lang=english"}, {"lang:en"}},
        {{"-lang=fr"}, {}},
        // Views before the project file, full screen before full window.
        {{"tank.pnlx", "-fullwindow", "-fullscreen"}, {"fullscreen", "fullwindow", "open:tank.pnlx"}},
        {{"-FullScreen"}, {"fullscreen"}},
        {{"-runmodex", "-connected"}, {}},
        {{"x.pnlx", "-runmodex"}, {"open:x.pnlx", "page:0"}}, // "begins with" is enough
        // Two dashes work as one.
        {{"tank.pnlx", "--runmode", "--LANG=en", "--fullscreen"},
         {"lang:en", "fullscreen", "open:tank.pnlx", "page:0"}},
        {{"--connect", "tank.pnlx"}, {}},
    };
    for (const TCmdCase& c : cases)
        EXPECT_EQ(CallsOf(c.params), c.calls) << c.params.join(' ').toStdString();
}

TEST(ProjectCmdArgs, PresentComparesTheStartWithoutCase) {
    EXPECT_TRUE(TCmdArgs::Present({"-LANG=EN"}, "-lang=en"));
    EXPECT_TRUE(TCmdArgs::Present({"x", "-Connect"}, "-connect"));
    EXPECT_FALSE(TCmdArgs::Present({"", "connect"}, "-connect"));
    EXPECT_FALSE(TCmdArgs::Present({"-con"}, "-connect"));
    EXPECT_FALSE(TCmdArgs::Present({""}, ""));
    EXPECT_TRUE(TCmdArgs::Present({"--Connect"}, "-connect"));
    EXPECT_FALSE(TCmdArgs::Present({"---connect"}, "-connect"));
}

TEST(ProjectCmdArgs, MissingHostFunctionsAreSkipped) {
    TCmdArgs::THost host;
    int pages = 0;
    host.setPage = [&](int) { ++pages; };
    TCmdArgs::Apply({"tank.pnlx", "-lang=en", "-fullscreen", "-connect"}, host);
    EXPECT_EQ(pages, 1);
}

} // namespace
