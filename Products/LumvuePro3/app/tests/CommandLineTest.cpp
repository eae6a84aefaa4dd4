/*
 * Checks how arguments become a parsed command line and how they travel as one line of text. The
 * first test runs a table of argument lists through the parser, with /home/u as the folder that
 * relative names start from. The second makes arguments absolute, packs them into a payload,
 * splits that again and parses the result, so a loss at one stage shows up in the next.
 */
#include <gtest/gtest.h>

#include "LumvueApp/CommandLine.h"

namespace CommandLineTest_cpp {
namespace {

TEST(CommandLine, Switches) {
    struct Case {
        std::vector<std::wstring> args;
        // A plain function pointer takes only lambdas without captures, so each check depends on
        // the parsed result alone.
        bool (*check)(const CCommandLine&);
    };
    const std::vector<Case> cases = {
        {{L"/tray"}, [](const CCommandLine& c) { return c.tray && c.files.empty(); }},
        {{L"-kill"}, [](const CCommandLine& c) { return c.kill; }},
        {{L"/p!"}, [](const CCommandLine& c) { return c.printNow && !c.print; }},
        {{L"/V", L"/v"}, [](const CCommandLine& c) { return c.upperV && c.lowerV; }},
        {{L"/seq:random", L"/ss"}, [](const CCommandLine& c) { return c.sequence == L"random" && c.slideShow; }},
        {{L"/StiDevice:{6BDD1FC6}", L"/StiEvent:x y"},  // a value with a space
         [](const CCommandLine& c) { return c.stiDevice == L"{6BDD1FC6}" && c.stiEvent == L"x y"; }},
        {{L"/detect:E:", L"/createnorrith:/media/cd"},
         [](const CCommandLine& c) { return c.detect == L"E:" && c.createNorrith == L"/media/cd"; }},
        {{L"-noadd", L"-viewall"}, [](const CCommandLine& c) { return c.add == 0 && c.viewAll == 1; }},
        {{L"/dde", L"/sync", L"/fullscreen", L"/ee", L"/s"},
         [](const CCommandLine& c) { return c.dde && c.sync && c.fullscreen && c.ee && c.s && c.switches.size() == 5; }},
        // The file of "/si" is the next argument, even one that looks like a switch.
        {{L"/si", L"-add"}, [](const CCommandLine& c) { return c.showItem && c.showItemPath == L"/home/u/-add" && c.add == -1; }},
        // Unknown switches are kept for the log; "/" begins an absolute path.
        {{L"-bogus", L"/TRAY"},
         [](const CCommandLine& c) { return !c.tray && c.unknown == std::vector<std::wstring>{L"-bogus"} && c.files == std::vector<std::wstring>{L"/TRAY"}; }},
        {{L"a.jpg", L"../b c.jpg", L"/x/./y.jpg"},
         [](const CCommandLine& c) {
             // Relative names are joined to the base folder and then tidied: "../b c.jpg" from
             // /home/u climbs to /home, and the "." in /x/./y.jpg drops out.
             return c.files == std::vector<std::wstring>{L"/home/u/a.jpg", L"/home/b c.jpg", L"/x/y.jpg"};
         }},
        // Names that are not ASCII, whatever the C library's locale.
        {{L"\u00e9t\u00e9.jpg", L"\ufffd"},
         [](const CCommandLine& c) {
             return c.files == std::vector<std::wstring>{L"/home/u/\u00e9t\u00e9.jpg", L"/home/u/\ufffd"};
         }},
        {{L"--", L"-kill", L"/tray"},
         [](const CCommandLine& c) {
             // After "--" nothing counts as a switch: "-kill" becomes a name under the base
             // folder, and "/tray" stays as the absolute path it looks like.
             return !c.kill && !c.tray && c.files == std::vector<std::wstring>{L"/home/u/-kill", L"/tray"};
         }},
    };
    for (const auto& c : cases) {
        std::wstring joined;
        for (const auto& a : c.args) joined += a + L" ";
        // The narrowing cuts each wide character to a char, which can garble non-ASCII names, but
        // only in the failure message.
        EXPECT_TRUE(c.check(ParseCommandLine(c.args, L"/home/u"))) << std::string(joined.begin(), joined.end());
    }
}

TEST(CommandLine, HandOverPayload) {
    const auto args = AbsoluteArguments({L"/si", L"photo.jpg", L"-noadd", L"sub dir/a\"b\\.jpg", L"/StiEvent:x y"}, L"/home/u");
    const std::wstring payload = BuildHandOverPayload(args);
    // Paths and the value with a space are quoted, plain switches are not. Inside quotes a
    // backslash goes before each quote and backslash, so a"b\.jpg travels as a\"b\\.jpg.
    EXPECT_EQ(payload, L"[cmd-line(/si \"/home/u/photo.jpg\" -noadd \"/home/u/sub dir/a\\\"b\\\\.jpg\" \"/StiEvent:x y\")]");
    std::vector<std::wstring> back;
    ASSERT_TRUE(SplitHandOverPayload(payload, back));
    EXPECT_EQ(back, args);
    // A different base folder shows that the paths were already absolute before they were packed.
    const auto parsed = ParseCommandLine(back, L"/elsewhere");
    EXPECT_EQ(parsed.showItemPath, L"/home/u/photo.jpg");
    EXPECT_EQ(parsed.files, std::vector<std::wstring>{L"/home/u/sub dir/a\"b\\.jpg"});
    EXPECT_EQ(parsed.stiEvent, L"x y");

    // In turn: empty text, no brackets, no closing bracket, an open quote, an unknown escape, and
    // a backslash with nothing valid to escape.
    for (const wchar_t* bad : {L"", L"cmd-line(/tray)", L"[cmd-line(/tray)", L"[cmd-line(\"open)]", L"[cmd-line(\"a\\x\")]",
                               L"[cmd-line(\"a\\)]"})
        EXPECT_FALSE(SplitHandOverPayload(bad, back)) << std::string(bad, bad + wcslen(bad));
    ASSERT_TRUE(SplitHandOverPayload(L"[cmd-line()]", back));
    EXPECT_TRUE(back.empty());
    // Runs of spaces separate arguments without adding any, while a quoted empty string counts as
    // one.
    ASSERT_TRUE(SplitHandOverPayload(L"[cmd-line(  \"\"  /tray )]", back));
    EXPECT_EQ(back, (std::vector<std::wstring>{L"", L"/tray"}));
}

}  // namespace
}  // namespace CommandLineTest_cpp
