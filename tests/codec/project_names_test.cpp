// Directory part, relative and absolute names and the extension rule of project files.
#include "codec/file_names.h"
#include "protocol/trace.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct TNameCase {
    const char* name;
    const char* expected;
};

TEST(ProjectNames, DirectoryPart) {
    const TNameCase cases[] = {
        {"/data/tank.pnlx", "/data/"},
        {"tank.pnlx", ""},
        {"", ""},
        {"C:\\p\\tank.pnlx", "C:\\p\\"}, // the backslash counts as a separator
        {"/data/tank.", "/data/"},
        {"/data/tank", "/data/"},
        // Dots in directory names do not hide the directory.
        {"/home/jo.smith/tank.pnlx", "/home/jo.smith/"},
        {"/data/old.files/tank", "/data/old.files/"},
        {"sub/tank.pnlx", "sub/"},
        {"/tank.pnlx", "/"},
        {"/data/sub\\x.pnlx", "/data/sub\\"}, // the last separator of either kind
    };
    for (const TNameCase& c : cases)
        EXPECT_EQ(DirectoryPart(c.name), c.expected) << c.name;
}

TEST(ProjectNames, MakeRelativeToProjectDirectory) {
    const TNameCase cases[] = {
        {"/data/pic.png", "pic.png"},
        {"/data/sub/pic.png", "/data/sub/pic.png"},
        {"/other/pic.png", "/other/pic.png"},
        {"pic.png", "pic.png"},
        {"", ""},
        {"/data", "/data"}, // "/" is not the project directory
    };
    for (const TNameCase& c : cases)
        EXPECT_EQ(MakeRelative(c.name, "/data/"), c.expected) << c.name;
    // Without a project directory only names without a directory part are "relative".
    EXPECT_EQ(MakeRelative("pic.png", ""), "pic.png");
    EXPECT_EQ(MakeRelative("/data/pic.png", ""), "/data/pic.png");
}

TEST(ProjectNames, MakeAbsoluteInProjectDirectory) {
    const TNameCase cases[] = {
        {"pic.png", "/data/pic.png"},
        {"pic", "/data/pic"},
        {"/img/pic.png", "/img/pic.png"},
        {"", ""},
        // An absolute name in a directory with a dot is never glued to the project directory.
        {"/home/jo.smith/rec.dat", "/home/jo.smith/rec.dat"},
        {"/img/pic", "/img/pic"},
        {"sub/pic.png", "sub/pic.png"},
    };
    for (const TNameCase& c : cases)
        EXPECT_EQ(MakeAbsolute(c.name, "/data/"), c.expected) << c.name;
    EXPECT_EQ(MakeAbsolute("pic.png", ""), "pic.png");
}

TEST(ProjectNames, ResolveFileNameAgainstTheProjectDirectory) {
    const TNameCase cases[] = {
        {"pic.png", "/data/pic.png"},
        {"sub/pic.png", "/data/sub/pic.png"},
        {"/img/pic.png", "/img/pic.png"},
        {"", ""},
    };
    for (const TNameCase& c : cases) {
        EXPECT_EQ(ResolveFileName(c.name, "/data/"), c.expected) << c.name;
        EXPECT_EQ(ResolveFileName(c.name, "/data"), c.expected) << c.name << " (no closing separator)";
    }
    EXPECT_EQ(ResolveFileName("pic.png", ""), "pic.png") << "no project directory: the working directory";
}

TEST(ProjectNames, RelativeAndAbsoluteAreInverse) {
    for (const char* name : {"/data/pic.png", "/data/rec", "/other/x.png", "/home/jo.smith/a.b"}) {
        EXPECT_EQ(MakeAbsolute(MakeRelative(name, "/data/"), "/data/"), name);
    }
}

TEST(ProjectNames, StripExtension) {
    const TNameCase cases[] = {
        {"tank.pnlx", "tank"}, {"/data/Anlage.pnlx", "/data/Anlage"},
        {"a.b.c", "a.b"},      {"noext", "noext"},
        {"tank.", "tank"},     {"", ""},
    };
    for (const TNameCase& c : cases)
        EXPECT_EQ(StripExtension(c.name), c.expected) << c.name;
}

TEST(ProjectNames, DirectoryPartTracesOnlyFoundDirectories) {
    std::vector<std::string> trace;
    SetTraceSink([&](std::string_view line) { trace.emplace_back(line); });
    DirectoryPart("tank.pnlx");
    DirectoryPart("/data/tank.pnlx");
    SetTraceSink({});
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0], "Name:/data/tank.pnlx Extracted Path:/data/");
}

} // namespace
