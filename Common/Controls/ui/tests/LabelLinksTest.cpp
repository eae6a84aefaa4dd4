// Labels and link windows: what a click opens (through the opener's seam) or tells the parent.
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/Label.h"
#include "ControlsUI/LinkControls.h"
#include "FoundationUI/DesktopOpener.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

namespace LabelLinksTest_cpp {
namespace {
namespace {

// A frame with a panel parent that records notifications, and a launcher that records links.
class LinkFixture : public ::testing::Test {
protected:
    // The test library calls this before each test on a new fixture object, so the lists start
    // empty and no click carries over.
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "links", wxDefaultPosition, wxSize(400, 200));
        panel = new wxPanel(frame);
        // The panel is the parent of the tested controls, so what they tell their parent arrives
        // here. First() is kept as the id: the label made with id 33 leaves a note with id 33.
        panel->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& e) { notes.push_back({e.Message(), int(e.First())}); });
        // Takes the place of the real launcher, so no browser starts. Returning true reports the
        // link as opened.
        SetLinkLauncher([this](LinkHandler, const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The launcher captured this fixture. Left installed, it would write to `opened` after the
        // fixture is gone, as soon as a later test opened a link.
        SetLinkLauncher(nullptr);
        frame->Destroy();
        // Destroy only queues the frame for deletion; the pending events run here, while the lists
        // the panel's handler writes to still exist.
        wxTheApp->Yield(true);
    }
    // Calls the window's handlers directly and returns when they are done, so the frame need not
    // be shown and the real pointer plays no part. `at` counts from the window's own top-left
    // corner.
    static void Mouse(wxWindow* window, wxEventType type, wxPoint at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    struct Note {
        int message, id;
    };
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    std::vector<Note> notes;
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(LinkFixture, LabelLinksOpenTheirTargetOrOnlyNotify) {
    auto* web = new CLabel(panel, 31, "https://example.org/a", wxPoint(0, 0), wxSize(200, 20));
    web->SetLink(true, false).SetText("Example");  // shown text only: the target stays
    Mouse(web, wxEVT_LEFT_DOWN, {5, 5});
    // Click follows the link without a mouse event, now to the new target.
    web->SetLinkURL("https://example.org/b").Click();

    auto* mail = new CLabel(panel, 32, "someone@example.org", wxPoint(0, 20), wxSize(200, 20));
    // The label holds a bare address; the launcher must receive it with "mailto:" in front.
    mail->SetMailLink(true, false).Click();

    auto* notifying = new CLabel(panel, 33, "https://example.org/c", wxPoint(0, 40), wxSize(200, 20));
    // With the second argument true, the press leaves a note for the parent and nothing in
    // `opened`.
    notifying->SetLink(true, true);
    Mouse(notifying, wxEVT_LEFT_DOWN, {5, 5});

    // Neither scheme may reach the launcher, whether it came as the label's text or through
    // SetLinkURL.
    auto* script = new CLabel(panel, 34, "javascript:alert(1)", wxPoint(0, 60), wxSize(200, 20));
    script->SetLink(true, false).Click();
    script->SetLinkURL("lumvue-custom:run").Click();

    // Comparing the whole list also shows what is absent: the notifying label and both script
    // targets.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a", "https://example.org/b",
                                                "mailto:someone@example.org"}));
    // Must stop the test on failure, since notes[0] does not exist in an empty list.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].message, CLabel::NotifyClicked);
    EXPECT_EQ(notes[0].id, 33);
}

TEST_F(LinkFixture, MyHyperLinkNotifiesItsIdOrOpensItsURL) {
    auto* link = new CMyHyperLink(panel, 41, "Help", wxPoint(0, 0), wxSize(100, 20));
    link->SetURL("https://example.org/help");
    link->SetNotifyParent(true);
    // The release alone counts as the click here; no press comes first.
    Mouse(link, wxEVT_LEFT_UP, {3, 3});
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].message, CMyHyperLink::NotifyClicked);
    EXPECT_EQ(notes[0].id, 41);

    link->SetNotifyParent(false);
    Mouse(link, wxEVT_LEFT_UP, {3, 3});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/help"}));

    link->SetLinkText("Other");
    EXPECT_EQ(link->GetLinkText(), "Other");
    EXPECT_EQ(link->GetLabel(), "Other");
    link->SetToolTipText("tip");  // tips are off: nothing changes
    EXPECT_EQ(link->GetToolTip(), nullptr);
}

TEST_F(LinkFixture, LinkWindowClicksOnlyOnItsDrawnText) {
    auto* open = new CHyperLinkWnd(panel, 51, "https://example.org/w", wxPoint(0, 0), wxSize(300, 20));
    const wxRect text = open->TextRect();
    // The text has to be narrower than the window, or there would be no place beside it to click.
    ASSERT_GT(text.width, 0);
    ASSERT_LT(text.width, 300);
    Mouse(open, wxEVT_LEFT_DOWN, {text.GetRight() + 5, 2});  // beside the text
    Mouse(open, wxEVT_LEFT_UP, {text.GetRight() + 5, 2});
    EXPECT_TRUE(opened.empty());
    Mouse(open, wxEVT_LEFT_DOWN, {2, 2});
    Mouse(open, wxEVT_LEFT_UP, {2, 2});
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/w"}));

    auto* notify = new CHyperLinkWnd(panel, 52, "https://example.org/n", wxPoint(0, 30), wxSize(300, 20),
                                     CHyperLinkWnd::Notify | CHyperLinkWnd::Right);
    // GetRight is the last column inside the rectangle: 300 pixels wide from 0 ends at 299, so the
    // click at 298 hits the text.
    const wxRect right = notify->TextRect();
    EXPECT_EQ(right.GetRight(), 299);
    Mouse(notify, wxEVT_LEFT_DOWN, {298, 2});
    Mouse(notify, wxEVT_LEFT_UP, {298, 2});
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].message, CHyperLinkWnd::CommandMessage);
    EXPECT_EQ(notes[0].id, 52);

    auto* refused = new CHyperLinkWnd(panel, 53, "javascript:alert(1)", wxPoint(0, 60), wxSize(300, 20));
    // The point lies on the left-aligned text, so only the target can be the reason that nothing
    // opens.
    Mouse(refused, wxEVT_LEFT_DOWN, {2, 2});
    Mouse(refused, wxEVT_LEFT_UP, {2, 2});
    EXPECT_EQ(opened.size(), 1u);

    auto* centred = new CHyperLinkWnd(panel, 54, "x", wxPoint(0, 90), wxSize(300, 20), CHyperLinkWnd::Center);
    // Whole-number halving can miss the middle by a pixel: a text 7 wide starting at 146 gives 146
    // + 3 = 149.
    EXPECT_NEAR(centred->TextRect().GetLeft() + centred->TextRect().width / 2, 150, 1);
    auto* narrow = new CHyperLinkWnd(panel, 55, wxString('w', 200), wxPoint(0, 120), wxSize(60, 20));
    EXPECT_TRUE(narrow->ShownText().EndsWith(wxString::FromUTF8("\xE2\x80\xA6")) || narrow->ShownText().EndsWith("..."));
    EXPECT_LE(narrow->TextRect().width, 60);
}

TEST_F(LinkFixture, FitWindowTextEndsLongTextsInDots) {
    // Without wxST_NO_AUTORESIZE the control would grow with its label, and the 80 pixels to fit
    // into would be lost.
    auto* label = new wxStaticText(panel, wxID_ANY, "", wxPoint(0, 0), wxSize(80, 20), wxST_NO_AUTORESIZE);
    FitWindowText(label, L"ok");
    EXPECT_EQ(label->GetLabel(), "ok");
    const std::wstring long_text(100, L'm');
    FitWindowText(label, long_text);
    const wxString shown = label->GetLabel();
    EXPECT_TRUE(shown.EndsWith("..."));
    // The dots count too: what is shown, dots included, must be shorter than the 100 letters
    // given.
    EXPECT_LT(shown.length(), long_text.size());
    EXPECT_LE(label->GetTextExtent(shown).x, 80);
}

}  // namespace
}  // namespace LabelLinksTest_cpp
