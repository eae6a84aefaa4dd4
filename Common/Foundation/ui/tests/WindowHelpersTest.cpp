/*
 * These tests drive the window helpers with real wx windows, menus and trees and read back the
 * resulting state. Message boxes and link launches are diverted to installed handlers that record
 * the request, so nothing waits for a user. Those handlers outlive a single call, so a test that
 * installs one removes it before it ends. Keyboard input for the splitter drag is queued before
 * the call that consumes it.
 */
#include "FoundationUI/WindowHelpers.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/DesktopOpener.h"
#include "Win/LastError.h"
#include "Win/WinError.h"

namespace WindowHelpersTest_cpp {
namespace {
namespace {

// Holds the latest box, while calls counts all of them, so a test can also prove that no box was
// shown.
struct CapturedBox {
    std::wstring text, caption;
    UINT type = 0;
    int calls = 0;
};

// Records every message box instead of showing it.
class MessageBoxCapture {
public:
    // The handler writes through this, so the object must stay alive while it is installed. IDOK
    // lets the helper continue as if the user had pressed OK.
    MessageBoxCapture() {
        old_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& t, const std::wstring& c, UINT type) {
            box.text = t, box.caption = c, box.type = type, ++box.calls;
            return IDOK;
        });
    }
    // Restoring here also covers a test that leaves early, when the handler would otherwise point
    // at a dead object.
    ~MessageBoxCapture() { SetMessageBoxHandler(old_); }
    CapturedBox box;

private:
    MessageBoxHandler old_;
};

TEST(WindowHelpers, CenteredPositionClampsToTheScreen) {
    const wxRect screen(0, 0, 1024, 768);
    struct Case {
        wxSize window;
        wxRect reference;
        wxPoint expected;
    };
    // The window's half size, rounded up, is taken from the reference's centre, then the result is
    // clamped. For the fourth case x is 900 + 50 - 100 = 850, but 850 + 200 passes 1024, so it
    // becomes 1024 - 200 - 1 = 823. In the last case -300 + 5 - 100 = -395 becomes 0.
    const Case cases[] = {
        {{200, 100}, screen, {412, 334}},
        {{201, 101}, screen, {411, 333}},            // (w + 1) / 2
        {{2000, 1000}, screen, {0, 0}},              // larger than the screen
        {{200, 100}, {900, 700, 100, 60}, {823, 667}},  // pushed back inside: W - w - 1
        {{200, 100}, {-300, -300, 10, 10}, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CenteredPosition(c.window, c.reference, screen), c.expected);
    }
}

TEST(WindowHelpers, CenterWindowOfAHugeWindowGoesToTheOrigin) {
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "big", wxDefaultPosition, wxSize(6000, 5000));
    CenterWindow(dialog, nullptr);
    // The origin of the virtual screen need not be (0, 0): a monitor left of or above the primary
    // one makes it negative.
    wxRect screen = GetVirtualScreenRect();
    EXPECT_EQ(dialog->GetPosition(), screen.GetTopLeft());
    dialog->Destroy();
}

TEST(WindowHelpers, RemovesRedundantMenuSeparators) {
    wxMenu menu;
    menu.AppendSeparator();
    menu.Append(1, "A");
    menu.AppendSeparator();
    menu.AppendSeparator();
    menu.Append(2, "B");
    auto* sub = new wxMenu;
    sub->AppendSeparator();
    sub->AppendSeparator();
    sub->Append(3, "C");
    sub->AppendSeparator();
    // The parent menu now owns sub and deletes it, so the pointer stays usable below for as long
    // as menu lives.
    menu.AppendSubMenu(sub, "Sub");
    menu.AppendSeparator();
    RemoveRedundantMenuSeparators(&menu);

    // Writes a dash for a separator and the label for other items, so one string comparison checks
    // both order and count. Leading, trailing and doubled separators must go, in the submenu too.
    auto shape = [](wxMenu* m) {
        std::string s;
        for (size_t i = 0; i < m->GetMenuItemCount(); ++i) {
            wxMenuItem* item = m->FindItemByPosition(i);
            s += item->IsSeparator() ? "-" : item->GetItemLabelText().ToStdString();
        }
        return s;
    };
    EXPECT_EQ(shape(&menu), "A-BSub");
    EXPECT_EQ(shape(sub), "C");
}

TEST(WindowHelpers, ErrorMessageBoxes) {
    MessageBoxCapture capture;
    ResourceModule strings;
    // A string under this ID takes the place of the system's text for ERROR_INVALID_NAME.
    strings.SetString(IDS_INVALID_NAME, L"That name cannot be used.");
    strings.SetString(IDS_NEW_FOLDER_FAILED, L"New Folder Failed");

    // The error is set directly before the helper, because calls in between may overwrite it.
    SetLastError(ERROR_INVALID_NAME);
    EXPECT_EQ(ShowLastErrorID(&strings, nullptr, IDS_NEW_FOLDER_FAILED), 1);
    EXPECT_EQ(capture.box.text, L"That name cannot be used.");
    EXPECT_EQ(capture.box.caption, L"New Folder Failed");

    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(ShowLastError(nullptr, L"Copy"), 1);
    EXPECT_EQ(capture.box.text, L"Access is denied.");
    EXPECT_EQ(capture.box.type, MB_OK | MB_ICONINFORMATION);

    // No text exists for this code, so the helper returns 0 and shows nothing. The captured text
    // would still be the previous one, hence the comparison of counts.
    SetLastError(987654);
    int before = capture.box.calls;
    EXPECT_EQ(ShowLastError(nullptr, L"Copy"), 0);
    EXPECT_EQ(capture.box.calls, before);

    // An HRESULT of the Win32 facility shows the Win32 text.
    ShowErrorCode(L"Save", 0x80070005u, MB_OK);
    // The low 16 bits of 0x80070005 are 5, which is ERROR_ACCESS_DENIED.
    EXPECT_EQ(capture.box.text, L"Access is denied.");
    // The low word 0xFFF0 has no text. Unlike ShowLastError, this helper still shows a box, with a
    // general sentence.
    ShowErrorCode(L"Save", 0x8007FFF0u, MB_OK);
    EXPECT_EQ(capture.box.text, L"An unknown error occurred");

    wchar_t text[8];
    SetLastError(ERROR_ACCESS_DENIED);
    // The return value is the error code, not a length. Eight characters of room hold seven of
    // text and the terminator, so the message is cut after the space.
    EXPECT_EQ(GetLastErrorText(text, 8), ERROR_ACCESS_DENIED);
    EXPECT_STREQ(text, L"Access ");

    strings.SetString(50, L"Delete the photo?");
    strings.SetString(51, std::wstring(100, L'c'));
    MessageBoxIDs(&strings, nullptr, 50, 51, MB_YESNO);
    EXPECT_EQ(capture.box.text, L"Delete the photo?");
    // The caption of 100 characters is cut to 79, which with a terminator makes 80.
    EXPECT_EQ(capture.box.caption.size(), 79u);
}

TEST(WindowHelpers, ShellOpenReportsTheOpenersResult) {
    std::string opened;
    bool result = false;
    SetLinkLauncher([&](LinkHandler, const std::string& url) {
        opened = url;
        // The busy cursor exists only during the call, so it has to be checked from inside the
        // launcher.
        EXPECT_TRUE(wxIsBusy());
        return result;
    });
    EXPECT_FALSE(ShellOpenWithWaitCursor(nullptr, L"/tmp/a.jpg"));
    EXPECT_EQ(opened, "file:///tmp/a.jpg");
    // The cursor must be released after a failed open too.
    EXPECT_FALSE(wxIsBusy());
    result = true;
    EXPECT_TRUE(ShellOpenWithWaitCursor(nullptr, L"https://example.org/"));
    // The launcher would return true now, so this failure comes from the helper's own refusal of
    // an empty string.
    EXPECT_FALSE(ShellOpenWithWaitCursor(nullptr, L""));

    ResourceModule strings;
    strings.SetString(7, L"https://example.org/help");
    EXPECT_TRUE(ShellOpenStringID(&strings, nullptr, 7));
    EXPECT_EQ(opened, "https://example.org/help");
    // The launcher refers to locals of this test and must not stay installed after they are gone.
    SetLinkLauncher(nullptr);
}

TEST(WindowHelpers, TreeWalkInPreOrder) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tree");
    auto* tree = new wxTreeCtrl(frame, wxID_ANY);
    wxTreeItemId root = tree->AddRoot("root", -1, -1, new TreeItemValue(1));
    wxTreeItemId a = tree->AppendItem(root, "a", -1, -1, new TreeItemValue(2));
    wxTreeItemId a1 = tree->AppendItem(a, "a1");
    wxTreeItemId b = tree->AppendItem(root, "b");
    wxTreeItemId b1 = tree->AppendItem(b, "b1");

    std::vector<wxTreeItemId> order;
    // From a1, which has no children or next sibling, the walk climbs to a and continues with b.
    // After b1 the climb finds nothing, and the invalid item ends the loop.
    for (wxTreeItemId at = root; at.IsOk(); at = GetNextTreeItem(tree, at)) order.push_back(at);
    EXPECT_EQ(order, (std::vector<wxTreeItemId>{root, a, a1, b, b1}));
    EXPECT_FALSE(GetNextTreeItem(tree, b1).IsOk());
    EXPECT_EQ(GetTreeItemData(tree, a), 2);
    // An item without attached data reads as 0, the same as a stored 0.
    EXPECT_EQ(GetTreeItemData(tree, a1), 0);
    tree->SelectItem(b);
    EXPECT_EQ(GetDropOrCaretItem(tree), b);
    frame->Destroy();
}

TEST(WindowHelpers, TrackSplitterEndedWithEnterKeepsTheCentreLine) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "split", wxDefaultPosition, wxSize(400, 300));
    auto* panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
    auto* splitter = new wxWindow(panel, wxID_ANY, wxPoint(100, 0), wxSize(6, 300));
    frame->Show();
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(panel);
    // TrackSplitter does not return until the drag ends, so the key must already be queued. The
    // queue takes ownership of the event, hence a new clone for each use.
    wxQueueEvent(panel, enter.Clone());
    // The splitter spans 100 to 106, so its centre line is 100 + 6 / 2 = 103.
    EXPECT_EQ(TrackSplitter(panel, splitter, 20, 380), 103);

    // An arrow key moves by the splitter's thickness before Enter ends the drag.
    wxKeyEvent right(wxEVT_KEY_DOWN);
    right.m_keyCode = WXK_RIGHT;
    right.SetEventObject(panel);
    wxQueueEvent(panel, right.Clone());
    wxQueueEvent(panel, enter.Clone());
    // The result is 103 + 6 = 109, which also shows that the first drag left the splitter window
    // itself at 100.
    EXPECT_EQ(TrackSplitter(panel, splitter, 20, 380), 109);
    frame->Destroy();
}

TEST(WindowHelpers, EventsReachDescendantsAndOwnedWindows) {
    static const wxEventTypeTag<wxCommandEvent> kPing(wxNewEventType());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    auto* panel = new wxPanel(frame);
    auto* inner = new wxPanel(panel);
    auto* owned = new wxDialog(frame, wxID_ANY, "owned");
    auto* stranger = new wxFrame(nullptr, wxID_ANY, "stranger");
    std::vector<wxWindow*> reached;
    for (wxWindow* w : std::initializer_list<wxWindow*>{frame, panel, inner, owned, stranger}) {
        w->Bind(kPing, [&reached, w](wxCommandEvent& e) {
            reached.push_back(w);
            // The event starts out naming frame, so the helpers must set the object anew for each
            // receiver.
            EXPECT_EQ(e.GetEventObject(), w);
        });
    }
    wxCommandEvent ping(kPing);
    ping.SetEventObject(frame);
    // The panel itself is not reached, only what lies below it.
    SendMessageToChildren(panel, ping);
    EXPECT_EQ(reached, (std::vector<wxWindow*>{inner}));
    reached.clear();
    // Ownership here means a top-level window with frame as its parent: panel is a plain child and
    // stranger has no parent, so neither is reached.
    SendMessageToOwnedWindows(frame, ping);
    EXPECT_EQ(reached, (std::vector<wxWindow*>{owned}));

    long before = inner->GetWindowStyleFlag();
    EXPECT_TRUE(ModifyWindowStyle(inner, wxBORDER_MASK, wxBORDER_SIMPLE));
    EXPECT_EQ(inner->GetWindowStyleFlag() & wxBORDER_MASK, long(wxBORDER_SIMPLE));
    // Bits outside the mask must survive the change.
    EXPECT_EQ(inner->GetWindowStyleFlag() & ~wxBORDER_MASK, before & ~wxBORDER_MASK);
    EXPECT_FALSE(ModifyWindowStyle(nullptr, 0, 0));
    stranger->Destroy();
    frame->Destroy();
}

TEST(WindowHelpers, NearestExistingFolder) {
    // The path is shortened until a folder exists, which relies on /tmp/surely being absent.
    EXPECT_EQ(NearestExistingFolder(L"/tmp/surely/not/here/x.jpg"), L"/tmp");
    EXPECT_EQ(NearestExistingFolder(L"/tmp/"), L"/tmp");
    EXPECT_EQ(NearestExistingFolder(L""), L"");
}

}  // namespace
}  // namespace
}  // namespace WindowHelpersTest_cpp
