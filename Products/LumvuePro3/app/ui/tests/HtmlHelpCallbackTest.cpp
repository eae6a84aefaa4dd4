// The application's help callback turns the plug-in dialogs' requests into help commands on the
// program's help book.
#include "LumvueAppUI/HtmlHelpCallback.h"

#include <gtest/gtest.h>

#include <string>

#include "FoundationUI/HtmlHelp.h"
#include "PlugIns/HelpCallback.h"

namespace HtmlHelpCallbackTest_cpp {
namespace {
namespace {

// The last call the help viewer received; `count` tells a single call from none or a repeated one.
struct ViewerCall {
    wxWindow* owner = nullptr;
    std::wstring file;
    UINT command = 0;
    uintptr_t data = 0;
    int count = 0;
};
ViewerCall g_call;
// What the recording viewer returns; null plays a help file that could not be opened.
wxWindow* g_answer = nullptr;

wxWindow* RecordingViewer(wxWindow* owner, const wchar_t* file, UINT command, uintptr_t data) {
    // The old count is read before the assignment replaces the whole record, so it goes on
    // growing. A null file is stored as empty, since a wstring must not be built from null.
    g_call = {owner, file ? file : L"", command, data, g_call.count + 1};
    return g_answer;
}

class HelpCallbackTest : public testing::Test {
protected:
    void SetUp() override {
        g_call = {};
        // A made-up address that only has to be non-null; it must never be dereferenced.
        g_answer = reinterpret_cast<wxWindow*>(uintptr_t(0x1000));
        SetHelpViewer(&RecordingViewer);
    }
    void TearDown() override { SetHelpViewer(nullptr); }
};

}  // namespace

TEST_F(HelpCallbackTest, EachRequestBecomesItsHelpCommand) {
    // Pairs of control and help topic, closed by a zero pair; the test compares only the table's
    // address.
    static const DWORD table[] = {3001, 42, 0, 0};
    auto* owner = reinterpret_cast<wxWindow*>(uintptr_t(0x2000));
    struct Case {
        int request;
        uintptr_t topic;
        UINT command;
        uintptr_t data;
    };
    // Contents is given topic 40 but expects data 0: the topic is dropped.
    const Case cases[] = {
        {kHelpRequestTopic, 40, HH_HELP_CONTEXT, 40},
        {kHelpRequestContents, 40, HH_DISPLAY_TOC, 0},
        {kHelpRequestControl, uintptr_t(table), HH_TP_HELP_WM_HELP, uintptr_t(table)},
    };
    for (const Case& c : cases) {
        // Without this reset the second case would see a count of 2.
        g_call = {};
        EXPECT_EQ(HtmlHelpCallback(owner, c.request, c.topic), 1) << c.request;
        EXPECT_EQ(g_call.count, 1) << c.request;
        EXPECT_EQ(g_call.command, c.command) << c.request;
        EXPECT_EQ(g_call.data, c.data) << c.request;
        EXPECT_EQ(g_call.owner, owner) << c.request;
        EXPECT_TRUE(g_call.file.ends_with(L"/LumvuePro3.chm")) << c.request;
    }
}

TEST_F(HelpCallbackTest, TheProbeAndUnknownRequestsShowNothing) {
    EXPECT_EQ(HtmlHelpCallback(nullptr, kHelpRequestProbe, 40), kHelpProbeAnswer);
    EXPECT_EQ(HtmlHelpCallback(nullptr, 2, 40), 0);
    EXPECT_EQ(HtmlHelpCallback(nullptr, 13, 40), 0);
    // Zero alone would also fit a failed opening; the count shows the viewer was never asked.
    EXPECT_EQ(g_call.count, 0);
}

TEST_F(HelpCallbackTest, AHelpFileThatCannotOpenAnswersZero) {
    g_answer = nullptr;
    EXPECT_EQ(HtmlHelpCallback(nullptr, kHelpRequestTopic, 40), 0);
    // Here the viewer was asked once, so the zero comes from its null answer.
    EXPECT_EQ(g_call.count, 1);
}

}  // namespace
}  // namespace HtmlHelpCallbackTest_cpp
