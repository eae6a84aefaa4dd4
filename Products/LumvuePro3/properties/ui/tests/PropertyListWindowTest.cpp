// The property list in a test frame: its pictures in schemes 0 and 2, and its behaviour driven
// through its API and the toolkit's events.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>

#include "Browser/IBrowser.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/ResourceModule.h"
#include "LooksRight.h"
#include "PinnedColours.h"
#include "Options/Options.h"
#include "PropertiesUI/PropertyList.h"
#include "Registry/RegistryStore.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace PropertyListWindowTest_cpp {
namespace {

using lumvue::CPropertyList;

namespace {

// Each COptions in these tests is built on this key, so two of them share one store. That lets a
// test save through one and reread through the other.
const std::wstring kKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

// A frame that answers only its options.
class OptionsFrame : public IBrowser {
public:
    // The options are borrowed, not owned. Declare them before the frame, and the frame before the
    // window, so that they are still there when the list's destruction hands its label width over.
    explicit OptionsFrame(COptions* options) : m_options(options) {}
    COptions* GetOptions() override { return m_options; }

private:
    COptions* m_options;
};

// A list whose context menu answers a chosen command instead of waiting for the user.
class MenuList : public CPropertyList {
public:
    using CPropertyList::CPropertyList;
    // The command id TrackContextMenu returns. Set it before sending the context menu event,
    // because the event is handled within ProcessEvent.
    int answer = 0;
    // Ids and labels pile up over calls and are not cleared, so after a second menu both vectors
    // hold the items of two menus. Compare them after the first.
    std::vector<int> shown;
    std::vector<wxString> texts;

protected:
    // Records what the menu holds at the moment it would open, then returns at once, so that no
    // modal menu loop blocks the test.
    int TrackContextMenu(wxMenu& menu, const wxPoint&) override {
        for (const wxMenuItem* item : menu.GetMenuItems()) {
            shown.push_back(item->GetId());
            texts.push_back(item->GetItemLabel());
        }
        return answer;
    }
};

SYSTEMTIME Date(WORD y, WORD mo, WORD d, WORD h, WORD mi) {
    // The braces zero the fields that are not set below: day of week, seconds and milliseconds.
    SYSTEMTIME t{};
    t.wYear = y;
    t.wMonth = mo;
    t.wDay = d;
    t.wHour = h;
    t.wMinute = mi;
    return t;
}

// EXIF-like rows: an open group with every kind, a multi-line row with a long label, and a
// collapsed group.
void FillExif(CPropertyItemArray& items) {
    // The tests address these rows by position: 0 Camera, 1 Make, 2 Model, 3 Date taken, 4 Flash,
    // 5 Lens, 6 Description, 7 GPS, 8 Latitude, 9 File size. A row inserted in the middle shifts
    // the indices they use; add new ones at the end.
    auto* camera = new CPropertyListItemHeader(L"Camera", 1);
    items.AddItem(camera);
    items.AddItem(new CPropertyListItem(camera, 10, L"Make", L"Acme Optical", false, false, 1, 0));
    items.AddItem(new CPropertyListItem(camera, 11, L"Model", L"Acme Z 7 Mark II with a long model name", false, false, 1, 0));
    items.AddItem(new CPropertyListItemDate(camera, 1, 12, L"Date taken", Date(2024, 5, 17, 13, 4), true));
    items.AddItem(new CPropertyListItemCheckBox(camera, 1, 13, L"Flash", L"No", true));
    items.AddItem(new CPropertyListItemSingleLookupList(camera, 1, 14, L"Lens", L"50 mm", true));
    // Field id 358 is the one the button tests pass in their button list, so this is the row that
    // gets a list button.
    items.AddItem(new CPropertyListItemMultiline(camera, 1, 358, L"Description of the picture", 
                                                 L"A long description that wraps at words over the lines of its cell "
                                                 L"and is cut where it does not fit any more at all",
                                                 true, true, 0));
    // Added expanded, with Latitude as its one child. Toggling it therefore changes the total by
    // exactly one line.
    auto* gps = new CPropertyListItemHeader(L"GPS", 2);
    items.AddItem(gps);
    items.AddItem(new CPropertyListItem(gps, 20, L"Latitude", L"48.1", false, false, 2, 0));
    // With no parent header this row stays visible whichever group is collapsed.
    items.AddItem(new CPropertyListItem(nullptr, 30, L"File size", L"1.2 MB", false, false, 0, 0));
}

// Puts a list into a shown frame for the length of a scope. The list arrives constructed but
// without a native window; the constructor creates that as a child of the frame, so the frame
// destroys the list and no test deletes it.
struct Window {
    wxFrame* frame;
    CPropertyList* list;
    Window(CPropertyList* made, wxSize size = wxSize(360, 300)) : list(made) {
        frame = new wxFrame(nullptr, wxID_ANY, "properties", wxPoint(0, 0), size);
        list->Create(frame, wxID_ANY, wxPoint(0, 0), frame->GetClientSize());
        frame->Show();
        Settle(5);
    }
    ~Window() {
        // wxWidgets puts off deleting a top-level frame until the event loop gets to it, so Settle
        // follows. Tests that check what the list stores on destruction depend on the list being
        // gone when the scope ends.
        frame->Destroy();
        Settle(2);
    }
    void Paint() {
        list->Repaint();
        // Update has the pending paint handled now instead of at some later turn of the event
        // loop, so the buffer and the screen can be read after this call.
        list->Update();
        Settle(5);
    }
    // Hands the event straight to the list's handler, so its effect can be checked on the next
    // line without settling. Positions are in the list's client coordinates. No held button is
    // recorded in the event: a motion is a drag only because a LEFT_DOWN was sent before it.
    void Send(wxEventType type, int x, int y, int rotation = 0) {
        wxMouseEvent e(type);
        e.SetPosition(wxPoint(x, y));
        e.m_wheelRotation = rotation;
        // One wheel notch is 120, so a rotation of -240 stands for two notches in a single event.
        e.m_wheelDelta = 120;
        e.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(e);
    }
};



// The list painted in colour scheme `scheme`, as the X server shows it.
wxImage ShotInScheme(Window& w, int scheme) {
    // The scheme is global and stays set after the call. Loops over {0, 2} end in scheme 2, the
    // one SetUp starts with.
    ApplyUiColorScheme(scheme);
    w.Paint();
    return CaptureFromScreen(w.list);
}

class PropertyListWindow : public testing::Test {
protected:
    // Gives each test the same colours and an empty registry folder of its own, so that saved
    // widths and header states cannot pass from one test to the next.
    void SetUp() override {
        // Handlers are registered for the whole process and SetUp runs once per test, hence the
        // check. wxImage takes ownership of the handler.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        // The pinned colours go in before the scheme table is filled and a scheme applied, so the
        // pictures do not depend on the desktop's own colours.
        SetUiSystemColorProvider(PinnedSystemColour);
        FillUiColorSchemeTable();
        ApplyUiColorScheme(2);
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/lumvue-proplist-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_registry = folder;
        // setenv copies the string, so the variable stays valid after the local array is gone.
        setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        // Closed after the variable changes, so that no hive opened for another folder stays in
        // use.
        registry::CloseHives();
    }
    void TearDown() override {
        // The hives are closed while their folder and the variable still exist; only then is the
        // folder removed.
        registry::CloseHives();
        std::filesystem::remove_all(m_registry);
        unsetenv("LUMVUE_REGISTRY_DIR");
        SetUiSystemColorProvider(nullptr);
        SetUiColorScheme(2);
    }
    std::filesystem::path m_registry;
};

}  // namespace

TEST_F(PropertyListWindow, MatchesItsReferencesInSchemesZeroAndTwo) {
    // Passed to the list by address, so it is declared before the window and outlives it.
    const std::vector<int32_t> buttons = {358};
    Window w(new CPropertyList(false, nullptr, false, 4, &buttons, true));
    FillExif(*w.list->m_items);
    w.list->m_items->GetItem(7)->ToggleCollapsed();  // the GPS group
    w.list->Refresh();
    // One row is selected and its neighbour highlighted, so a single picture covers both states.
    w.list->SelectItem(1);
    w.list->m_items->Highlight(w.list->m_items->GetItem(2));
    for (int scheme : {0, 2}) {
        const wxImage shot = ShotInScheme(w, scheme);
        ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
        EXPECT_TRUE(MatchesReference(shot, "property-list-scheme" + std::to_string(scheme)));
        // What a person checks: headers, labels and values read well; the list button is inside.
        const int pitch = w.list->GetLinePitch(), border = (w.list->GetSize().y - w.list->GetClientSize().y) / 2;
        const int lw = w.list->GetLabelWidth();
        // The label rectangle runs from 15 to lw - 5, which keeps it clear of the splitter. Its
        // height of pitch - 1 leaves out the last pixel row of the line.
        for (int line : {0, 1, 2, 3, 9})
            EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(border + 15, border + line * pitch, lw - 20, pitch - 1)))
                << "label line " << line << ", scheme " << scheme;
        for (int line : {1, 2, 3})
            EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(border + lw + 12, border + line * pitch, 60, pitch - 1)))
                << "value line " << line << ", scheme " << scheme;
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(w.frame));
        EXPECT_TRUE(w.list->GetListButton(0)->IsShown());
    }
    // The splitter while dragging takes the selection colour; dragged left, the long labels
    // end in "...".
    const int x = w.list->GetLabelWidth() + 3;
    // Pressing 3 pixels right of the label width grabs the splitter. The button is not released
    // until both schemes are captured, so both pictures show the drag in progress.
    w.Send(wxEVT_LEFT_DOWN, x, 5);
    w.Send(wxEVT_MOTION, x - 60, 5);
    for (int scheme : {0, 2}) {
        const wxImage dragging = ShotInScheme(w, scheme);
        EXPECT_TRUE(MatchesReference(dragging, "property-list-dragging-scheme" + std::to_string(scheme)));
        const int border = (w.list->GetSize().y - w.list->GetClientSize().y) / 2;
        const wxPoint line(border + w.list->GetLabelWidth() + lumvue::kSplitterOffset, border + w.list->GetLinePitch() + 5);
        EXPECT_EQ(looks::PixelAt(dragging, line.x, line.y), UiColour(GetUiTreeSelectionColor())) << scheme;
    }
    w.Send(wxEVT_LEFT_UP, x - 60, 5);
}

TEST_F(PropertyListWindow, SplitterDragClampsAndTheWidthIsSavedOnDestruction) {
    COptions options(kKey);
    OptionsFrame frame(&options);
    int width = 0;
    {
        Window w(new CPropertyList(false, &frame, false, 4, nullptr, false), wxSize(300, 200));
        FillExif(*w.list->m_items);
        w.list->Refresh();
        w.Paint();
        EXPECT_FALSE(w.list->IsWidthFixed());
        // The client width is taken from the list, since the 300 pixels given above are the
        // frame's.
        const int client = w.list->GetClientSize().x;
        const int start = w.list->GetLabelWidth();
        w.Send(wxEVT_LEFT_DOWN, start + 3, 10);
        w.Send(wxEVT_MOTION, 9, 10);  // within 10 px of the left: not followed
        EXPECT_EQ(w.list->GetLabelWidth(), start);
        w.Send(wxEVT_MOTION, 10, 10);
        // The width moves by as much as the mouse has moved since the press, so the grip keeps its
        // distance of 3: 10 - 3 = 7, whatever the starting width was.
        EXPECT_EQ(w.list->GetLabelWidth(), start + 10 - (start + 3));
        w.Send(wxEVT_MOTION, client - 11, 10);  // within 12 px of the right: not followed
        // Still 7 from the move before, which shows that an ignored position leaves the width
        // alone instead of pulling it to the limit.
        EXPECT_EQ(w.list->GetLabelWidth(), 7);
        w.Send(wxEVT_MOTION, 110, 10);
        w.Send(wxEVT_LEFT_UP, 110, 10);
        width = w.list->GetLabelWidth();
        // 110 less the grip distance of 3.
        EXPECT_EQ(width, 107);
        EXPECT_TRUE(w.list->IsWidthFixed());
    }
    // Saved after the inner scope has closed, because the list passes its width to the options
    // when it is destroyed. A second COptions then has to find it in the registry.
    options.SaveAll();
    COptions reread(kKey);
    auto lock = reread.GetPropertiesOptions().Lock();
    EXPECT_EQ(lock->GetLabelWidth(4), width);
    // The list was made with the summary flag false, so the summary width of the same group keeps
    // its 0.
    EXPECT_EQ(lock->GetSummaryLabelWidth(4), 0);
    lock.Leave();
    // A new list of the group starts with the saved width, fixed.
    Window again(new CPropertyList(false, &frame, false, 4, nullptr, false));
    // This list reads through the frame over `options`, not `reread`, so it checks the width held
    // in memory; the trip through the registry was checked above.
    EXPECT_EQ(again.list->GetLabelWidth(), width);
    EXPECT_TRUE(again.list->IsWidthFixed());
}

TEST_F(PropertyListWindow, HeaderStatesAreSavedAndOnlyCollapseANewList) {
    COptions options(kKey);
    {
        auto lock = options.GetPropertiesOptions().Lock();
        // Each entry pairs a header's id with its collapsed flag: 1 is Camera and 2 is GPS, as
        // FillExif numbers them, and both start expanded.
        lock->m_exifStates[0] = {1, 0};
        lock->m_exifStates[1] = {2, 0};
    }
    OptionsFrame frame(&options);
    {
        Window w(new CPropertyList(false, &frame, false, 4, nullptr, false));
        FillExif(*w.list->m_items);
        // Header states are applied to rows that already exist, so this comes after FillExif.
        // Refresh comes last, to lay the rows out with those states.
        w.list->ReloadHeaderStates();
        w.list->Refresh();
        const int open = w.list->GetTotalLines();
        EXPECT_TRUE(w.list->ToggleHeader(w.list->m_items->GetItem(7)));
        // Latitude, the one child of GPS, is the line that goes.
        EXPECT_EQ(w.list->GetTotalLines(), open - 1);
        EXPECT_FALSE(w.list->ToggleHeader(w.list->m_items->GetItem(1)));  // not a header
    }
    options.SaveAll();
    COptions reread(kKey);
    OptionsFrame second(&reread);
    Window w(new CPropertyList(false, &second, false, 4, nullptr, false));
    FillExif(*w.list->m_items);
    w.list->ReloadHeaderStates();
    w.list->Refresh();
    // The new list's rows are added expanded, so the collapsed state here can come only from the
    // saved options.
    EXPECT_TRUE(w.list->m_items->GetItem(7)->IsCollapsed());
    EXPECT_FALSE(w.list->m_items->GetItem(0)->IsCollapsed());
}

TEST_F(PropertyListWindow, ANarrowListKeepsTheSmallerLabelWidth) {
    Window w(CPropertyList::CreateObject(), wxSize(150, 200));
    FillExif(*w.list->m_items);
    w.list->Refresh();
    // Wider than the whole 150-pixel frame, so the list has to cut it down.
    w.list->SetLabelWidth(200);
    w.Paint();
    // The labels leave at least 20 pixels for the values: a client width of 150 would give 130.
    const int narrowed = w.list->GetClientSize().x - 20;
    EXPECT_EQ(w.list->GetLabelWidth(), narrowed);
    w.frame->SetSize(wxSize(500, 200));
    w.list->SetSize(w.frame->GetClientSize());
    w.Paint();
    // A width set by hand and then cut stays cut when the list grows; the 200 does not come back.
    // An automatic width behaves differently, as the next test shows.
    EXPECT_EQ(w.list->GetLabelWidth(), narrowed);
}

// At the properties pane's default width the long EXIF labels leave the values half the list:
// a short value reads whole, in schemes 0 and 2, and the labels follow a wider list.
TEST_F(PropertyListWindow, ALongLabelLeavesTheValuesHalfTheList) {
    Window w(CPropertyList::CreateObject(), wxSize(220, 300));
    FillExif(*w.list->m_items);
    // This label is longer than half the pane, which pushes the automatic width to its limit of
    // client / 2: 110 for a client width of 220.
    w.list->m_items->AddItem(new CPropertyListItem(nullptr, 31, L"Focal Length In 35mm Film", L"50 mm", false, false, 0, 0));
    w.list->Refresh();
    const int client = w.list->GetClientSize().x;
    EXPECT_EQ(w.list->GetLabelWidth(), client / 2);
    wxClientDC dc(w.list);
    // A new DC does not measure in the list's font by default, so it is set here to make the
    // extents match the drawn text.
    dc.SetFont(w.list->GetFont());
    // Rows 1 and 9 hold the short values "Acme Optical" and "1.2 MB". The long model name and the
    // description may be cut.
    for (int index : {1, 9}) {
        const CPropertyListItem* row = w.list->m_items->GetItem(index);
        const RECT value = row->GetValueRect();
        // Cells draw their text 5 pixels in.
        EXPECT_LE(dc.GetTextExtent(wxString(row->GetValueText())).x, value.right - value.left - 5) << index << " is cut";
    }
    for (int scheme : {0, 2}) {
        const wxImage shot = ShotInScheme(w, scheme);
        ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
        EXPECT_TRUE(MatchesReference(shot, "property-list-pane-width-scheme" + std::to_string(scheme)));
    }
    w.frame->SetSize(wxSize(600, 300));
    w.list->SetSize(w.frame->GetClientSize());
    Settle(3);
    // No width was set by hand here, so the limit is worked out again from the new client width.
    EXPECT_GT(w.list->GetLabelWidth(), client / 2) << "the labels take their room back";
}

TEST_F(PropertyListWindow, EveryWheelEventMovesTwoLines) {
    Window w(CPropertyList::CreateObject(), wxSize(300, 150));
    for (int i = 0; i < 40; ++i)
        w.list->m_items->AddItem(new CPropertyListItem(nullptr, i, L"Row " + std::to_wstring(i), L"v", false, false, 0, 0));
    w.list->Refresh();
    w.Paint();
    EXPECT_EQ(w.list->GetTotalLines(), 40);
    // A negative rotation scrolls down. The size of the rotation does not count: -120 goes from 0
    // to 2, and -240 goes from 2 to 4, not 6.
    w.Send(wxEVT_MOUSEWHEEL, 50, 50, -120);
    EXPECT_EQ(w.list->GetScrollLine(), 2);
    w.Send(wxEVT_MOUSEWHEEL, 50, 50, -240);
    EXPECT_EQ(w.list->GetScrollLine(), 4);
    w.Send(wxEVT_MOUSEWHEEL, 50, 50, 120);
    EXPECT_EQ(w.list->GetScrollLine(), 2);
    w.Send(wxEVT_MOUSEWHEEL, 50, 50, 240);
    // The first of the two events already brings the list from 2 to 0; the second checks that it
    // does not scroll above the first line.
    w.Send(wxEVT_MOUSEWHEEL, 50, 50, 240);
    EXPECT_EQ(w.list->GetScrollLine(), 0);
}

TEST_F(PropertyListWindow, CollapsingAHeaderHidesItsListButton) {
    const std::vector<int32_t> buttons = {358, 356};
    Window w(new CPropertyList(false, nullptr, false, 21, &buttons, true));
    FillExif(*w.list->m_items);
    w.list->Refresh();
    w.Paint();
    // Buttons are indexed as in the vector, so 0 and 1 exist and 2 gives null. This one is an
    // ASSERT because the pointer is used below.
    ASSERT_NE(w.list->GetListButton(1), nullptr);
    EXPECT_EQ(w.list->GetListButton(2), nullptr);
    EXPECT_TRUE(w.list->GetListButton(0)->IsShown());
    EXPECT_FALSE(w.list->GetListButton(1)->IsShown());  // no row of field 356
    // Row 6 carries field 358. Its button sits outside the value cell, with its left edge at the
    // cell's right and its top level with the row.
    const RECT value = w.list->m_items->GetItem(6)->GetValueRect();
    EXPECT_EQ(w.list->GetListButton(0)->GetPosition(), wxPoint(value.right, value.top));
    // Camera is the parent of row 6, so collapsing it takes away the row the button belongs to.
    w.list->ToggleHeader(w.list->m_items->GetItem(0));
    w.Paint();
    EXPECT_FALSE(w.list->GetListButton(0)->IsShown());
}

TEST_F(PropertyListWindow, TooltipsOnlyForTextWiderThanItsCell) {
    Window w(CPropertyList::CreateObject(), wxSize(300, 200));
    FillExif(*w.list->m_items);
    w.list->Refresh();
    // With the labels 70 pixels wide, x = 20 falls in the label column and x = 150 in the value
    // column. "Make" fits in 70, the description's label does not.
    w.list->SetLabelWidth(70);
    w.Paint();
    const int pitch = w.list->GetLinePitch();
    EXPECT_EQ(w.list->ToolTipAt(wxPoint(20, pitch + 5)), "");                     // "Make" fits
    EXPECT_EQ(w.list->ToolTipAt(wxPoint(150, pitch + 5)), "");                    // "Acme Optical" fits
    EXPECT_EQ(w.list->ToolTipAt(wxPoint(150, 2 * pitch + 5)), "Acme Z 7 Mark II with a long model name");
    EXPECT_EQ(w.list->ToolTipAt(wxPoint(20, 6 * pitch + 5)), "Description of the picture");
    // The frame is 200 high in all, so y = 200 lies below the list's client area and hits no row.
    EXPECT_EQ(w.list->ToolTipAt(wxPoint(20, 200)), "");
    // The motion handler sets what ToolTipAt gives.
    w.Send(wxEVT_MOTION, 150, 2 * pitch + 5);
    EXPECT_EQ(w.list->GetToolTipText(), "Acme Z 7 Mark II with a long model name");
    // Moving on to a cell whose text fits must clear the tip that the previous motion set.
    w.Send(wxEVT_MOTION, 150, pitch + 5);
    EXPECT_EQ(w.list->GetToolTipText(), "");
}

TEST_F(PropertyListWindow, ContextMenuCopiesAllRowsExactly) {
    auto* list = new MenuList(false, nullptr, false, -1, nullptr, false);
    Window w(list);
    auto* header = new CPropertyListItemHeader(L"Exif", 1);
    // The header is collapsed, yet its child "A" is expected in the copied text: copying takes all
    // rows, not just the visible ones.
    header->ToggleCollapsed();
    list->m_items->AddItem(header);
    list->m_items->AddItem(new CPropertyListItem(header, 1, L"A", L"1", false, false, 1, 0));
    list->m_items->AddItem(new CPropertyListItem(nullptr, 2, L"Four", L"v", false, false, 0, 0));
    list->Refresh();
    list->answer = CPropertyList::kCopyAllCommand;
    // The menu's texts come from the language module's menu 10415.
    ResourceModule bundle;
    std::wstring error;
    ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle, error));
    SetDefaultResourceModule(&bundle);
    // wxContextMenuEvent carries screen coordinates, hence the conversion.
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, list->GetId(), list->ClientToScreen(wxPoint(10, 10)));
    list->GetEventHandler()->ProcessEvent(menu);
    EXPECT_EQ(list->shown, (std::vector<int>{CPropertyList::kCopyValueCommand, CPropertyList::kCopyAllCommand}));
    EXPECT_EQ(list->texts, (std::vector<wxString>{"&Copy Value", "Copy &All"}));
    // The bundle is a local, so the default module is reset before it goes out of scope; otherwise
    // later lookups would use a dangling pointer.
    SetDefaultResourceModule(nullptr);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    EXPECT_TRUE(wxTheClipboard->GetData(text));
    // The clipboard is closed before the next menu event so that the list can open it again.
    wxTheClipboard->Close();
    // Rows are indented by three spaces, and labels are padded to the longest one plus three.
    // "Four" has 4 characters, so "A" is followed by 3 + 3 = 6 spaces. The header stands alone
    // without indent, and lines end in CR LF.
    EXPECT_EQ(text.GetText(), wxString(L"Exif\r\n   A      1\r\n   Four   v\r\n"));

    list->SelectItem(2);
    list->answer = CPropertyList::kCopyValueCommand;
    list->GetEventHandler()->ProcessEvent(menu);
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    // A copied value comes without label, padding or line end.
    EXPECT_EQ(text.GetText(), "v");
}

TEST_F(PropertyListWindow, ADoubleClickOnAHeaderLeavesItToggled) {
    Window w(CPropertyList::CreateObject());
    FillExif(*w.list->m_items);
    w.list->Refresh();
    w.Paint();
    CPropertyListItem* header = w.list->m_items->GetItem(0);
    // The toolkit's order: down, up, double click, up.
    w.Send(wxEVT_LEFT_DOWN, 50, 5);
    w.Send(wxEVT_LEFT_UP, 50, 5);
    w.Send(wxEVT_LEFT_DCLICK, 50, 5);
    w.Send(wxEVT_LEFT_UP, 50, 5);
    // The first press collapses the header, and the double click that follows must not expand it
    // again.
    EXPECT_TRUE(header->IsCollapsed());
    EXPECT_TRUE(header->IsSelected());
    // Where a second press comes before the double click, it does not toggle back.
    w.Send(wxEVT_LEFT_DOWN, 50, 5);
    w.Send(wxEVT_LEFT_UP, 50, 5);
    w.Send(wxEVT_LEFT_DOWN, 50, 5);
    w.Send(wxEVT_LEFT_DCLICK, 50, 5);
    w.Send(wxEVT_LEFT_UP, 50, 5);
    // Starting collapsed, the first press expands the header. The second press falls within the
    // double-click time and is ignored, as is the double click itself.
    EXPECT_FALSE(header->IsCollapsed());
    // Two clicks apart are two toggles: the pause paces them further apart than a double click.
    w.Send(wxEVT_LEFT_DOWN, 50, 5);
    wxMilliSleep(700);
    w.Send(wxEVT_LEFT_DOWN, 50, 5);
    // One press collapses the header and the later one expands it, so it ends as it began. A
    // single toggle would leave it collapsed.
    EXPECT_FALSE(header->IsCollapsed());
}

TEST_F(PropertyListWindow, KeysSelectAndToggleThroughEvents) {
    Window w(CPropertyList::CreateObject());
    FillExif(*w.list->m_items);
    w.list->Refresh();
    // Sends the key to the list's handler directly, so the list does not need the keyboard focus.
    const auto key = [&w](int code) {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = code;
        w.list->GetEventHandler()->ProcessEvent(e);
    };
    key(WXK_LEFT);  // nothing selected yet
    EXPECT_FALSE(w.list->m_items->GetItem(0)->IsCollapsed());
    key(WXK_END);
    EXPECT_EQ(w.list->GetSelectedIndex(), 9);
    // From File size at 9, Up goes to Latitude at 8. Left then moves on to the GPS header at 7.
    key(WXK_UP);
    key(WXK_LEFT);  // not a header: as Up
    EXPECT_EQ(w.list->GetSelectedIndex(), 7);
    key(WXK_LEFT);  // expanded header: collapses
    EXPECT_TRUE(w.list->m_items->GetItem(7)->IsCollapsed());
    key(WXK_RIGHT);  // collapsed header: expands
    EXPECT_FALSE(w.list->m_items->GetItem(7)->IsCollapsed());
    key(WXK_HOME);
    EXPECT_EQ(w.list->GetSelectedIndex(), 0);
    key(WXK_DOWN);
    EXPECT_EQ(w.list->GetSelectedIndex(), 1);
}

TEST_F(PropertyListWindow, PaintingUsesAClientSizedBufferWithTheWholeDocumentsPixels) {
    Window big(CPropertyList::CreateObject(), wxSize(300, 200));
    for (int i = 0; i < 10000; ++i) {
        // A header comes before every 50th row, so 10000 rows get 200 headers and the list has
        // 10200 lines.
        if (i % 50 == 0) big.list->m_items->AddItem(new CPropertyListItemHeader(L"Group " + std::to_wstring(i / 50), i));
        big.list->m_items->AddItem(new CPropertyListItem(nullptr, i, L"Row " + std::to_wstring(i), L"value", i % 3 == 0, false, 0, 0));
    }
    big.list->Refresh();
    // One past the last line, so the list has to stop at its furthest scroll position. Fewer than
    // 200 lines fit in the frame, which leaves the first visible line above 10000.
    big.list->ScrollToRow(size_t(big.list->GetTotalLines()));
    big.Paint();
    EXPECT_GT(big.list->GetScrollLine(), 10000);
    // The buffer follows the client area. Sized to the document, it would have to hold 10200
    // lines.
    EXPECT_EQ(big.list->GetPaintBuffer().GetSize(), big.list->GetClientSize());

    // A small list: the paint's buffer against the whole document drawn at once and cut.
    Window small(CPropertyList::CreateObject(), wxSize(300, 200));
    FillExif(*small.list->m_items);
    for (int i = 0; i < 20; ++i)
        small.list->m_items->AddItem(new CPropertyListItemMultiline(nullptr, 0, 100 + i, L"Line " + std::to_wstring(i),
                                                                    L"one two three four five six", i % 2 == 0, false, 0));
    small.list->Refresh();
    small.list->SelectItem(3);
    for (int line : {0, 7}) {
        small.list->ScrollToRow(size_t(line));
        small.Paint();
        const wxSize client = small.list->GetClientSize();
        const int height = (small.list->GetTotalLines() + 1) * small.list->GetLinePitch() + client.y;
        // The same depth as the paint buffer, so that both convert to the same RGB values.
        wxBitmap whole(client.x, height, small.list->GetPaintBuffer().GetDepth());
        {
            // The scope ends the DC and so releases the bitmap before it is converted to an image.
            wxMemoryDC dc(whole);
            small.list->PaintDocument(dc, 0, height, client.x);
        }
        const wxImage expected =
            whole.ConvertToImage().GetSubImage(wxRect(wxPoint(0, line * small.list->GetLinePitch()), client));
        const wxImage actual = small.list->GetPaintBuffer().ConvertToImage();
        ASSERT_EQ(actual.GetSize(), expected.GetSize());
        // wxImage keeps 3 bytes per pixel. The sizes were asserted equal just above, so the
        // comparison stays within both buffers.
        EXPECT_EQ(memcmp(actual.GetData(), expected.GetData(), size_t(client.x) * size_t(client.y) * 3), 0) << line;
    }
}

TEST_F(PropertyListWindow, EachGroupSavesItsOwnWidthAndCustomHeadersTheirLayout) {
    struct Case {
        // The first two fields are what the list is made with; the other four are the widths
        // expected in the options afterwards.
        bool summary;
        int group;
        int exif, iptc, custom, exifSummary;
    };
    // The drag moves the splitter to x = 90: a label width of 87.
    const Case cases[] = {{true, 4, 0, 0, 0, 87}, {false, 4, 87, 0, 0, 0}, {false, 21, 0, 87, 0, 0},
                          {false, -1, 0, 0, 87, 0}, {false, 7, 0, 0, 0, 0}, {true, 21, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        // Each case starts from an empty store. The hives are closed before their folder is
        // removed, and the folder is made again because the environment variable still points to
        // it.
        registry::CloseHives();
        std::filesystem::remove_all(m_registry);
        std::filesystem::create_directories(m_registry);
        COptions options(kKey);
        OptionsFrame frame(&options);
        {
            Window w(new CPropertyList(false, &frame, c.summary, c.group, nullptr, false));
            FillExif(*w.list->m_items);
            w.list->Refresh();
            // The press is 3 pixels right of the label width, so the release at 90 gives 90 - 3 =
            // 87 for any starting width.
            const int x = w.list->GetLabelWidth() + 3;
            w.Send(wxEVT_LEFT_DOWN, x, 5);
            w.Send(wxEVT_MOTION, 90, 5);
            w.Send(wxEVT_LEFT_UP, 90, 5);
        }
        // Read from the same COptions without SaveAll: destroying the list in the scope above is
        // enough to bring the width here.
        auto lock = options.GetPropertiesOptions().Lock();
        EXPECT_EQ(lock->GetLabelWidth(4), c.exif) << c.group << c.summary;
        EXPECT_EQ(lock->GetLabelWidth(21), c.iptc) << c.group << c.summary;
        EXPECT_EQ(lock->GetLabelWidth(-1), c.custom) << c.group << c.summary;
        EXPECT_EQ(lock->GetSummaryLabelWidth(4), c.exifSummary) << c.group << c.summary;
    }

    // A custom list's header toggles the collapsed flag of the layout's title of that name.
    COptions options(kKey);
    {
        auto lock = options.GetGenericOptions().Lock();
        CPropertyPaneInfoTable layout;
        // The titles stand in a different order from the list's headers, and "CAMERA" differs in
        // case from "Camera". The match therefore has to go by name, ignoring case, and not by
        // position.
        layout.Add(new CCustomPropertyData(0, 0, 1, L"GPS", 0));
        layout.Add(new CCustomPropertyData(0, 0, 1, L"CAMERA", 0));
        layout.Add(new CCustomPropertyData(10, 0, 0, L"", 0));
        lock->SetPropertyPaneInfo(layout);
    }
    OptionsFrame frame(&options);
    Window w(new CPropertyList(true, &frame, false, -1, nullptr, false));
    FillExif(*w.list->m_items);
    w.list->Refresh();
    // Header 0 is Camera, which is entry 1 of the layout; GPS in entry 0 must stay as it was.
    w.list->ToggleHeader(w.list->m_items->GetItem(0));
    auto lock = options.GetGenericOptions().Lock();
    CPropertyPaneInfoTable layout;
    lock->GetPropertyPaneInfo(layout);
    // The untitled field entry has to survive the update too. This is an ASSERT because GetAt is
    // used below.
    ASSERT_EQ(layout.GetCount(), 3);
    EXPECT_EQ(layout.GetAt(0)->isCollapsed, 0);
    EXPECT_EQ(layout.GetAt(1)->isCollapsed, 1);
}

}  // namespace
}  // namespace PropertyListWindowTest_cpp
