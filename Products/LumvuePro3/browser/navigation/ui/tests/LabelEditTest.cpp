// The in-place label editor on screen, driven by real keys: how each way of ending the edit
// reports, the limits on characters and bytes, its own one-step undo, growth to the parent's
// edge and by wrapped lines, and keys taken before the frame's accelerators.
#include "BrowserNavigationUI/LabelEdit.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "BrowserNavigation/LabelEditFit.h"
#include "BrowserNavigationUI/NavigationMessages.h"
#include "ControlsUI/ControlEvents.h"
#include "WindowTesting.h"

namespace LabelEditTest_cpp {
namespace {
namespace {

struct Ended {
    long item, discard;
};

class LabelEdit : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    wxWindow* panel = nullptr;
    CLabelEdit* edit = nullptr;
    std::vector<Ended> ended;
    int acceleratorCommands = 0;

    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "label edit", wxPoint(0, 0), wxSize(400, 200));
        panel = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 200), wxWANTS_CHARS);
        panel->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) {
            if (e.Message() == kLabelEditEndedMessage) ended.push_back({e.First(), e.Second()});
        });
        // The frame's own keys, which must not take what is typed into the editor.
        wxAcceleratorEntry keys[] = {{wxACCEL_NORMAL, WXK_DELETE, 5001}, {wxACCEL_CTRL, 'C', 5002},
                                     {wxACCEL_NORMAL, WXK_BACK, 5003}};
        frame->SetAcceleratorTable(wxAcceleratorTable(3, keys));
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++acceleratorCommands; }, 5001, 5003);
        frame->Show();
        Settle();
    }
    void TearDown() override {
        frame->Destroy();
        Settle(3);
    }

    void Open(const wxString& text, const wxRect& rect = wxRect(20, 20, 60, 24), bool multiLine = false,
              size_t byteLimit = 0) {
        edit = new CLabelEdit;
        edit->SetMultiLine(multiLine);
        edit->SetByteLimit(byteLimit);
        ASSERT_TRUE(edit->Create(panel, wxID_ANY, rect));
        edit->SetTextAndSelect(text);
        edit->SetItem(7);
        edit->SetUnchanged(true);
        edit->SetFocus();
        Settle();
        ASSERT_EQ(wxWindow::FindFocus(), edit);
    }
    void Type(const char* text) {
        wxUIActionSimulator sim;
        sim.Text(text);
        Settle(10);
    }
    void Key(int key, int modifiers = wxMOD_NONE) {
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
        Settle(10);
    }
};

TEST_F(LabelEdit, EachEndReportsOnceWithTheDiscardFlag) {
    struct {
        const char* typed;
        int key;
        long discard;
        const char* text;
    } const cases[] = {
        {"new", WXK_ESCAPE, 1, "new"},
        {"new", WXK_RETURN, 0, "new"},
        {"", WXK_RETURN, 1, "photo"},
        {"", WXK_ESCAPE, 1, "photo"},
    };
    for (const auto& c : cases) {
        ended.clear();
        Open("photo");
        if (*c.typed) Type(c.typed);
        Key(c.key);
        ASSERT_EQ(ended.size(), 1u) << c.typed << " " << c.key;
        EXPECT_EQ(ended[0].item, 7);
        EXPECT_EQ(ended[0].discard, c.discard) << c.typed << " " << c.key;
        EXPECT_EQ(edit->GetText(), c.text);
        EXPECT_NE(wxWindow::FindFocus(), edit);
        edit->Destroy();
        Settle(3);
    }
}

TEST_F(LabelEdit, LosingTheFocusOrTheWindowEndsTheEditOnce) {
    auto* other = new wxWindow(panel, wxID_ANY, wxPoint(200, 100), wxSize(50, 30));
    Open("photo");
    Type("s");
    other->SetFocus();
    Settle();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].discard, 0);
    EXPECT_EQ(edit->GetText(), "s");
    // Whatever comes after does not report again.
    edit->SetFocus();
    Settle();
    Key(WXK_RETURN);
    edit->EndEdit();
    EXPECT_EQ(ended.size(), 1u);
    edit->Destroy();
    Settle(3);

    ended.clear();
    Open("photo");
    frame->Close();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].discard, 1);
    frame = new wxFrame(nullptr, wxID_ANY, "after");  // for TearDown
}

TEST_F(LabelEdit, TakesAtMost260Characters) {
    Open(wxString(259, 'a'), wxRect(20, 20, 60, 24));
    edit->SetInsertionPointEnd();
    Type("bcd");
    EXPECT_EQ(edit->GetValue(), wxString(259, 'a') + "b");
    // A text that came in longer than the limit can still be shortened.
    edit->SetTextAndSelect(wxString(270, 'x'));
    edit->SetInsertionPointEnd();
    Key(WXK_BACK);
    EXPECT_EQ(edit->GetValue().length(), 269u);
    Type("y");
    EXPECT_EQ(edit->GetValue().length(), 269u);
}

TEST_F(LabelEdit, AFileNameStopsAtTheFileSystemsByteLimit) {
    const wxString kanji(wxUniChar(0x6f22));
    wxString name;
    for (int i = 0; i < 84; ++i) name += kanji;
    Open(name, wxRect(20, 20, 60, 24), false, 255);
    edit->SetInsertionPointEnd();
    edit->WriteText(kanji);  // 85 characters, 255 bytes
    edit->WriteText(kanji);
    edit->WriteText("a");
    const std::wstring value = edit->GetValue().ToStdWstring();
    EXPECT_EQ(value.size(), 85u);
    EXPECT_EQ(Utf8Length(value), 255u);
    // A caption editor with no byte limit takes them.
    edit->SetByteLimit(0);
    edit->WriteText(kanji);
    EXPECT_EQ(edit->GetValue().length(), 86u);
}

TEST_F(LabelEdit, CtrlZUndoesTheTypingAndNothingElse) {
    Open("photo");
    Key('z', wxMOD_CONTROL);
    EXPECT_EQ(edit->GetValue(), "photo");
    EXPECT_TRUE(edit->IsUnchanged());
    edit->SetInsertionPointEnd();
    Type("xy");
    EXPECT_EQ(edit->GetValue(), "photoxy");
    Key('z', wxMOD_CONTROL);
    EXPECT_EQ(edit->GetValue(), "photo");
    Key('z', wxMOD_CONTROL);
    EXPECT_EQ(edit->GetValue(), "photoxy");
}

TEST_F(LabelEdit, EditingKeysAreNotTheFramesAccelerators) {
    Open("photo");
    edit->SetInsertionPoint(2);
    Key(WXK_DELETE);
    EXPECT_EQ(edit->GetValue(), "phto");
    Key(WXK_BACK);
    EXPECT_EQ(edit->GetValue(), "pto");
    edit->SetSelection(0, 2);
    Key('c', wxMOD_CONTROL);
    Key(WXK_END);
    Key('v', wxMOD_CONTROL);
    EXPECT_EQ(edit->GetValue(), "ptopt");
    EXPECT_EQ(acceleratorCommands, 0);
    EXPECT_TRUE(ended.empty());
}

TEST_F(LabelEdit, OneLineGrowsToTheRightUntilTheParentsEdge) {
    Open("a", wxRect(250, 20, 40, 24));
    const wxRect start = edit->GetRect();
    edit->SetInsertionPointEnd();
    Type("bcdef");
    const wxRect grown = edit->GetRect();
    EXPECT_GT(grown.width, start.width);
    EXPECT_EQ(grown.x, start.x);
    EXPECT_EQ(grown.height, start.height);
    Type("ghijklmnopqrstuvwxyz0123456789");
    const wxRect last = edit->GetRect();
    EXPECT_LE(last.GetRight(), panel->GetClientSize().x - 1);
    EXPECT_GE(last.width, grown.width);
    EXPECT_EQ(edit->GetValue(), "abcdefghijklmnopqrstuvwxyz0123456789");
}

TEST_F(LabelEdit, ACaptionGainsALineHeightPerWrap) {
    Open("one", wxRect(20, 20, 90, 30), true);
    const int startHeight = edit->GetSize().y;
    ASSERT_EQ(edit->GetLineCount(), 1);
    edit->SetInsertionPointEnd();
    for (const char* word : {" two", " three", " four", " five", " six", " seven"}) Type(word);
    const int lines = edit->GetLineCount();
    EXPECT_GE(lines, 3);
    EXPECT_EQ(edit->GetSize().y, startHeight + (lines - 1) * edit->GetLineHeight());
    // Losing the words loses the lines again.
    edit->SelectAll();
    Key(WXK_DELETE);
    EXPECT_EQ(edit->GetLineCount(), 1);
    EXPECT_EQ(edit->GetSize().y, startHeight);
}

}  // namespace
}  // namespace
}  // namespace LabelEditTest_cpp
