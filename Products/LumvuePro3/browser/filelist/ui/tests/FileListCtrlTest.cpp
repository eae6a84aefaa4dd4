// The plain file list's input. Label editing over files of a temporary folder: a name shown
// without its extension keeps it, Escape closes the editor, and an unchanged name opens the editor
// again. Over forty made items: Shift and Ctrl clicks, overlay clicks, Ctrl+wheel zoom,
// activation, the hot item, the two kinds of info tip and the sideways-scroll rule.
#include "FileListUI/FileListCtrl.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "BrowserNavigationUI/ListViewEdit.h"
#include "ControlsUI/grouping/HeaderWnd.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FileListUI/FileListControllerBase.h"
#include "Chrome/UiColorScheme.h"
#include "Data/ImageCache.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataValue.h"
#include "MadePicture.h"
#include "Options/ThumbnailOptions.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ReferenceImage.h"
#include "Options/Options.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "WindowTesting.h"

namespace FileListCtrlTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Hands the controllers their options, item manager and image cache from its own members. The
// getters return plain pointers into this object, so a frame has to be declared before any
// controller or list that uses it and go away after them.
class EditFrame : public IFileListFrame {
public:
    EditFrame() : options(L"Software\\LumvueTest\\EditFrame"), cache(nullptr, 16ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CDataManager* GetDataManager() override { return &manager; }
    CImageCache* GetImageCache() override { return &cache; }
    bool IsCustomOrderActive() override { return customOrder; }
    // Read afresh on each call of IsCustomOrderActive, so a test can flip it while a list is up;
    // the sort mark test does so between two checks.
    bool customOrder = false;
    COptions options;
    CImageCache cache;
    CDataManager manager;
};

// Shows its items by name without the extension and renames the files themselves.
class Renamer : public CFileListControllerBase {
public:
    explicit Renamer(EditFrame& frame) : CFileListControllerBase(&frame, frame.options.GetFileListOptions(), 0), m_frame(frame) {}
    void DrawItemOverlays(int, wxDC&, const wxRect&, BOOL) override {}
    BOOL HandleOverlayClick(int, const wxRect&, const wxPoint&, BOOL) override { return 0; }
    void OnBeginDrag() override {}
    int GetViewStyle() override { return kThumbnails; }
    BOOL GetShowLabels() override { return 1; }
    BOOL CanRename(int) override { return 1; }
    // Cuts at the last dot: "photo.jpg" gives "photo" and "a.b.jpg" gives "a.b". For a name
    // without a dot rfind gives npos, and substr then returns the whole name.
    void GetItemName(int index, std::wstring& out) override {
        const std::wstring name = GetItem(index)->GetName();
        out = name.substr(0, name.rfind(L'.'));
    }
    // Takes the name as the full new file name in the same folder and adds no extension itself.
    // The test types "trip" and expects "trip.jpg", so the hidden extension has to be back on the
    // name by the time it arrives here.
    BOOL RenameItem(int index, const std::wstring& name) override {
        const fs::path from(GetItem(index)->GetPath());
        std::error_code error;
        // This overload reports a failure through the error code instead of throwing; the early
        // return then leaves the items and the counter as they were.
        fs::rename(from, from.parent_path() / name, error);
        if (error) return 0;
        // The old entry still names a path that is gone, so the table is rebuilt around an entry
        // for the new path. The next label edit then shows "trip" rather than "photo".
        CDirRefTable items;
        items.Add(m_frame.manager.GetDirEntry((from.parent_path() / name).wstring()));
        SetItems(items);
        // Reached after a rename that succeeded, so the checks below can tell "nothing was
        // renamed" from a count that stays at 1.
        ++renames;
        return 1;
    }
    int renames = 0;

private:
    EditFrame& m_frame;
};

}  // namespace

TEST(FileListCtrlLabels, RenameKeepsTheHiddenExtensionAndEscapeCloses) {
    // mkdtemp writes the folder's real name over the six X in place, so this has to be a writable
    // array, and the path is taken from it after the call.
    char tmpl[] = "/tmp/lumvue-labels-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before the rename needs it.
    std::ofstream(dir / "photo.jpg") << "x";
    EditFrame frame;
    auto* window = new wxFrame(nullptr, wxID_ANY, "labels", wxDefaultPosition, wxSize(400, 300));
    Renamer controller(frame);
    CDirRefTable items;
    items.Add(frame.manager.GetDirEntry((dir / "photo.jpg").wstring()));
    controller.SetItems(items);
    auto* list = new CFileListCtrl(window, wxID_ANY, &controller, false);
    list->SetSingleSelection(false);
    list->SetCellSize(wxSize(120, 120));
    // Joins the two in the other direction: the list got the controller in its constructor, and
    // here the controller gets the list, the same object for both arguments.
    controller.SetList(list, list);
    list->UpdateItemCount(0);
    window->Show();
    Settle(5);

    ASSERT_TRUE(list->EditLabel(0));
    ASSERT_NE(list->LabelEditor(), nullptr);
    EXPECT_EQ(list->LabelEditor()->GetValue(), "photo");
    list->LabelEditor()->SetValue("trip");
    // True here means the new name was accepted and the rename done. The unchanged name further
    // down gives false from the same call.
    EXPECT_TRUE(list->EndLabelEdit(false));
    EXPECT_TRUE(fs::exists(dir / "trip.jpg"));
    EXPECT_FALSE(fs::exists(dir / "photo.jpg"));
    // A refused name brings the editor back through the event loop, so the loop runs first;
    // without this the null check could pass too early.
    Settle(5);
    EXPECT_EQ(list->LabelEditor(), nullptr) << "a rename that worked opens nothing again";

    // Escape closes the editor and renames nothing.
    ASSERT_TRUE(list->EditLabel(0));
    list->LabelEditor()->SetValue("other");
    // The key goes straight to the editor's handler, so the test does not depend on the window
    // having the keyboard focus. After the loop has run the editor is asked for again, as the
    // earlier one may be destroyed by then.
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    list->LabelEditor()->GetEventHandler()->ProcessEvent(escape);
    Settle(5);
    EXPECT_EQ(list->LabelEditor(), nullptr);
    // Still the one rename from "photo" to "trip"; the text "other" was dropped with the editor.
    EXPECT_EQ(controller.renames, 1);

    // Enter without a change, or a name the checks refuse, opens the editor again.
    list->FocusItem(0);
    ASSERT_TRUE(list->EditLabel(0));
    // The text is still "trip", the name already shown, so the edit is refused. The new editor
    // appears once the loop has run, which is why a Settle stands before the next check.
    EXPECT_FALSE(list->EndLabelEdit(false));
    Settle(10);
    ASSERT_NE(list->LabelEditor(), nullptr);
    // Closes the reopened editor without a rename, so none is left open when the window goes.
    EXPECT_TRUE(list->EndLabelEdit(true) == false);
    EXPECT_EQ(controller.renames, 1);

    // The controller is a local that outlives the window, so it lets go of the list first. Destroy
    // on a frame puts off the deletion until the event loop runs, and the Settle after it lets
    // that happen while the controller and the frame object still exist.
    controller.SetList(nullptr, nullptr);
    window->Destroy();
    Settle(5);
    fs::remove_all(dir);
}

namespace {

// Forty named items in a picture or detail style; records what the list tells it.
class Recorder : public CFileListControllerBase {
public:
    explicit Recorder(EditFrame& frame) : CFileListControllerBase(&frame, frame.options.GetFileListOptions(), 0) {
        CDirRefTable items;
        for (int i = 0; i < 40; ++i) {
            FindData data;
            data.name = L"item" + std::to_wstring(i) + L".jpg";
            // The entries are built from a name and a made path, "/photos/item0.jpg" up to
            // "/photos/item39.jpg"; no such files are created on disk.
            items.Add(DirEntryRefCountPtr(new CDirEntry(L"/photos/" + data.name, data)));
        }
        SetItems(items);
    }
    void DrawItemOverlays(int, wxDC&, const wxRect&, BOOL) override {}
    // Notes the area before deciding, so a test can check the rectangle the list passed. The click
    // is claimed when the index is the overlay's and the point lies inside; with overlayItem at -1
    // no real item matches.
    BOOL HandleOverlayClick(int index, const wxRect& area, const wxPoint& point, BOOL) override {
        overlayArea = area;
        return index == overlayItem && area.Contains(point);
    }
    BOOL IsAnyOverlayShown() override { return overlayItem >= 0; }
    void OnBeginDrag() override {}
    int GetViewStyle() override { return style; }
    BOOL GetHotTracking() override { return 1; }
    BOOL GetShowInfoTips() override { return 1; }
    BOOL GetClickToRename() override { return 0; }
    // Each entry is the item left and the item entered, with -1 for no item, so {-1, 1} is the
    // pointer arriving on item 1.
    void OnHotItemChanged(int from, int to) override { hot.push_back({from, to}); }
    void OnMouseWheel(BOOL up) override { zooms.push_back(up != 0); }
    void GetInfoTipText(int index, std::wstring& text, int) override { text = L"tip " + std::to_wstring(index); }
    // The assignment copies the text, so the later check does not rely on the caller's buffer.
    void ShowInfoTip(int index, const wchar_t* text, int, int) override {
        shownTip = index;
        tipText = text;
    }
    void HideInfoTip() override { ++tipsHidden; }
    // A nonzero answer tells the list that the activation is dealt with, and OnActivate is then
    // not called; -1 in consumedActivation lets every item through.
    BOOL OnItemDoubleClick(const wxRect*, int index, int, int) override { return index == consumedActivation; }
    void OnActivate() override { ++activations; }
    // Notes the range and passes it on, so the base still does its own work with the request.
    void PostThumbnailRange(int first, int last, int perRow, int rows) override {
        ranges.push_back({first, last});
        CFileListControllerBase::PostThumbnailRange(first, last, perRow, rows);
    }

    // The list learns the style through GetViewStyle, so changing this alone does not tell it
    // anything; tests that need the new layout call ApplyViewStyle afterwards.
    int style = kThumbnails;
    std::vector<std::pair<int, int>> ranges;
    int overlayItem = -1, consumedActivation = -1;
    wxRect overlayArea;
    std::vector<std::pair<int, int>> hot;
    std::vector<bool> zooms;
    int shownTip = -1, tipsHidden = 0, activations = 0;
    std::wstring tipText;
};

// Runs each test on a new frame, controller and shown list, so the recorded calls of one test do
// not reach the next. Tests feed made events to the list through the helpers and then compare what
// it selected or what the controller recorded.
class FileListCtrlInput : public ::testing::Test {
protected:
    void SetUp() override {
        window = new wxFrame(nullptr, wxID_ANY, "input", wxDefaultPosition, wxSize(600, 640));
        list = new CFileListCtrl(window, wxID_ANY, &controller, false);
        list->SetSingleSelection(false);
        // Cells this large in a 600 x 640 frame leave part of the forty items out of sight, which
        // the thumbnail range test relies on.
        list->SetCellSize(wxSize(140, 140));
        controller.SetList(list, list);
        list->UpdateItemCount(0);
        window->Show();
        Settle(5);
    }
    // Same order as at the end of the label test: detach, destroy, then let the deletion run while
    // the controller member is still alive.
    void TearDown() override {
        controller.SetList(nullptr, nullptr);
        window->Destroy();
        Settle(5);
    }
    // The middle of the item's cell, in the coordinates the mouse events use: a cell from 0 to 140
    // gives 70. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value; if it fails, the zeroed rectangle gives the point (0, 0).
    wxPoint Centre(int item) {
        RECT r{};
        EXPECT_TRUE(list->GetItemRect(item, &r));
        return wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Builds the event without sending it, so callers can still set wheel fields. ProcessEvent
    // handles it before returning, and the results can be read at once.
    wxMouseEvent Mouse(wxEventType type, wxPoint at, bool shift = false, bool ctrl = false) {
        wxMouseEvent e(type);
        e.SetEventObject(list);
        e.SetPosition(at);
        e.m_shiftDown = shift;
        e.m_controlDown = ctrl;
        return e;
    }
    void Click(int item, bool shift = false, bool ctrl = false) {
        // The centre is worked out again for the release, so the pair still lands on the item if
        // the press made the list scroll.
        wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, Centre(item), shift, ctrl);
        list->GetEventHandler()->ProcessEvent(down);
        wxMouseEvent up = Mouse(wxEVT_LEFT_UP, Centre(item), shift, ctrl);
        list->GetEventHandler()->ProcessEvent(up);
    }
    void Move(wxPoint at, bool ctrl) {
        wxMouseEvent e = Mouse(wxEVT_MOTION, at, false, ctrl);
        list->GetEventHandler()->ProcessEvent(e);
    }
    // Starts from -1 and asks for the next selected item after the last one until the answer is
    // negative, which gives the indexes in rising order, as the expected lists are written.
    std::vector<int> Selected() {
        std::vector<int> out;
        for (int i = list->GetNextSelected(-1); i >= 0; i = list->GetNextSelected(i)) out.push_back(i);
        return out;
    }
    // Declared before the controller because members are built in this order and the controller's
    // constructor takes the frame; they are destroyed in reverse.
    EditFrame frame;
    Recorder controller{frame};
    wxFrame* window = nullptr;
    // The list is a child of the window and is deleted with it, so neither pointer is deleted by
    // hand.
    CFileListCtrl* list = nullptr;
};

TEST_F(FileListCtrlInput, ShiftClickSelectsARangeAndCtrlKeepsEarlierSelections) {
    // A plain click selects the item and sets the anchor from which the next Shift click counts:
    // 2, then Shift at 5, gives 2 to 5.
    Click(2);
    EXPECT_EQ(Selected(), (std::vector<int>{2}));
    Click(5, true);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4, 5}));
    Click(8);
    // Ctrl adds item 10 to item 8 and also moves the anchor to 10, which the next two clicks
    // depend on.
    Click(10, false, true);
    EXPECT_EQ(Selected(), (std::vector<int>{8, 10}));
    Click(12, true, true);
    EXPECT_EQ(Selected(), (std::vector<int>{8, 10, 11, 12})) << "Ctrl keeps 8; the range runs from the anchor 10";
    // The anchor is still 10, as a Shift click does not move it to its own item. The range
    // therefore runs backwards to 9, and 8, 11 and 12 are dropped.
    Click(9, true);
    EXPECT_EQ(Selected(), (std::vector<int>{9, 10})) << "Shift alone deselects the rest";
}

// Letters typed into the list find the first name they begin, without case; a pause of more than
// 600 ms starts a new name, and a letter typed with Ctrl is left to the frame's keys.
TEST_F(FileListCtrlInput, TypedLettersSelectTheNameTheyBeginAndAPauseStartsAnew) {
    // Sends one character event for each letter, with both the Unicode value and the key code set,
    // so the text has to be plain ASCII.
    const auto type = [&](const std::string& text, bool ctrl = false) {
        for (const char c : text) {
            wxKeyEvent key(wxEVT_CHAR);
            key.SetEventObject(list);
            key.m_uniChar = wxChar(c);
            key.m_keyCode = c;
            key.m_controlDown = ctrl;
            list->GetEventHandler()->ProcessEvent(key);
        }
    };
    Click(2);
    // Both item3 and item30 to item39 begin this way; the earliest of them wins.
    type("ITEM3");
    EXPECT_EQ(Selected(), (std::vector<int>{3}));
    type("5", true);
    EXPECT_EQ(Selected(), (std::vector<int>{3})) << "Ctrl+5 is no letter of the name";
    // Continues the name still being typed: "item3" and "5" give "item35". Had the Ctrl+5 been
    // taken as a letter, the name would be "item355", which matches nothing.
    type("5");
    EXPECT_EQ(Selected(), (std::vector<int>{35}));
    EXPECT_EQ(list->GetFocusedItem(), 35);
    // Waits on the list's own state instead of a fixed time. If typing went on before the pause
    // had ended, the letters would be added to "item35" and find nothing.
    ASSERT_TRUE(testing_frame::PumpUntil([&] { return !list->IsTypingAhead(); }));
    // No name from 35 to 39 begins with "item1", so the search wraps and meets item1 before
    // item10.
    type("item1");  // from the focus on, then from the top
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
    type("x");  // "item1x" begins no name: the selection stays
    EXPECT_EQ(Selected(), (std::vector<int>{1}));
}

TEST_F(FileListCtrlInput, AnOverlayTakesTheClickOnItsPicture) {
    Click(1);
    controller.overlayItem = 3;
    // The centre of the cell falls on the picture, so the controller claims this click and the
    // selection of item 1 is left alone.
    Click(3);
    EXPECT_EQ(Selected(), (std::vector<int>{1})) << "the overlay took the click";
    RECT cell{};
    list->GetItemRect(3, &cell);
    // A RECT holds edges and a wxRect holds a size, so the width and height are the differences.
    // The area the list passed has to lie within the item's cell.
    EXPECT_TRUE(wxRect(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top).Contains(controller.overlayArea));
    Click(4);
    EXPECT_EQ(Selected(), (std::vector<int>{4})) << "another item's picture is clicked as usual";
}

TEST_F(FileListCtrlInput, CtrlWheelZoomsAndActivationOpens) {
    // One notch up and one down with Ctrl, then one up without it. The third must not reach the
    // zoom hook, so two entries are expected from three events.
    for (const auto& [rotation, ctrl] : {std::pair{120, true}, {-120, true}, {120, false}}) {
        wxMouseEvent wheel = Mouse(wxEVT_MOUSEWHEEL, Centre(0), false, ctrl);
        wheel.m_wheelRotation = rotation;
        wheel.m_wheelDelta = 120;
        wheel.m_linesPerAction = 3;
        list->GetEventHandler()->ProcessEvent(wheel);
    }
    EXPECT_EQ(controller.zooms, (std::vector<bool>{true, false})) << "away from the user makes them larger";

    // consumedActivation is still -1, so the controller declines the double click and the list
    // goes on to OnActivate.
    wxMouseEvent twice = Mouse(wxEVT_LEFT_DCLICK, Centre(6));
    list->GetEventHandler()->ProcessEvent(twice);
    EXPECT_EQ(controller.activations, 1);
    controller.consumedActivation = 7;
    twice = Mouse(wxEVT_LEFT_DCLICK, Centre(7));
    list->GetEventHandler()->ProcessEvent(twice);
    EXPECT_EQ(controller.activations, 1) << "the controller took the activation at the point";
    // Enter opens the selection even though consumedActivation is still 7; the claim made at the
    // pointer does not hold it back.
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    list->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(controller.activations, 2);
}

TEST_F(FileListCtrlInput, TheHotItemFollowsThePointerWhileCtrlIsHeld) {
    Move(Centre(1), false);
    EXPECT_TRUE(controller.hot.empty()) << "without Ctrl the picture styles track nothing";
    // One pixel off the earlier point, because a motion event at the same place is ignored and
    // pressing Ctrl alone would then show no hot item.
    Move(Centre(1) + wxPoint(1, 0), true);
    Move(Centre(2), true);
    Move(Centre(2), true);  // a pointer that has not moved changes nothing
    EXPECT_EQ(controller.hot, (std::vector<std::pair<int, int>>{{-1, 1}, {1, 2}}));
    // Letting go of Ctrl clears the hot item without any motion, so the last change is from 2 to
    // none.
    wxKeyEvent release(wxEVT_KEY_UP);
    release.m_keyCode = WXK_CONTROL;
    list->GetEventHandler()->ProcessEvent(release);
    EXPECT_EQ(controller.hot.back(), (std::pair{2, -1}));
    // Makes item 3 hot again, so the leave event has something to clear.
    Move(Centre(3), true);
    wxMouseEvent leave = Mouse(wxEVT_LEAVE_WINDOW, wxPoint(-1, -1));
    list->GetEventHandler()->ProcessEvent(leave);
    EXPECT_EQ(controller.hot.back(), (std::pair{3, -1}));
    EXPECT_EQ(list->HotItem(), -1);
}

TEST_F(FileListCtrlInput, InfoTipsShowInTheListsTipOrTheControllersWindow) {
    // A picture style: the list's own tip carries the text.
    Move(Centre(4), false);
    list->ShowPendingInfoTip();
    // Moving onto the item only prepares the tip; its text is there once the pending tip has been
    // shown.
    EXPECT_EQ(list->GetToolTipText(), "tip 4");
    EXPECT_EQ(controller.shownTip, -1);

    // A style without pictures: the controller's window at the pointer, hidden when the item changes.
    controller.style = CFileListControllerBase::kDetails;
    // Only the controller's answer about the style has changed, with no ApplyViewStyle. The list
    // asks for the style again when it handles the tip.
    Move(Centre(5), false);
    // Leaving item 4 empties the list's own tip, so the old text does not stay beside the
    // controller's window.
    EXPECT_EQ(list->GetToolTipText(), "");
    list->ShowPendingInfoTip();
    EXPECT_EQ(controller.shownTip, 5);
    EXPECT_EQ(controller.tipText, L"tip 5");
    // Earlier moves may have hidden a tip as well, so the check compares with the count at this
    // point.
    const int hidden = controller.tipsHidden;
    Move(Centre(6), false);
    EXPECT_EQ(controller.tipsHidden, hidden + 1);
}

TEST_F(FileListCtrlInput, ThePictureGridScrollsSidewaysOnlyWhenACellDoesNotFit) {
    // The fixture's cells are 140 wide: 250 pixels hold one whole column and need no sideways
    // scrolling, while 100 pixels cannot hold even one.
    window->SetClientSize(250, 300);
    // Gives the list its size directly, so the layout does not depend on when the frame's own size
    // event arrives.
    list->SetSize(window->GetClientSize());
    Settle(5);
    EXPECT_FALSE(list->Model().HScroll().visible);
    window->SetClientSize(100, 300);
    list->SetSize(window->GetClientSize());
    Settle(5);
    EXPECT_TRUE(list->Model().HScroll().visible);
}

}  // namespace

namespace {

// The recorder with pictures for every third item and two tile lines.
class Pictured : public Recorder {
public:
    explicit Pictured(EditFrame& frame) : Recorder(frame) {
        // Items 0, 3, 6 and so on up to 39 get a picture, and i % 6 switches between the variants
        // 0 and 3. The others have none, so the references cover both ways of painting an item.
        for (int i = 0; i < 40; i += 3) pictures[i] = MakePicture(60, 45, i % 6);
        // The columns' titles and texts through a metadata handler of the test's own.
        handler.Load();
        // The handler has to be loaded before this, as the column texts are read through it, and
        // so are the fields looked up below.
        m_texts = FileListTexts(frame.options.GetFileListOptions(), &handler);
        // The detail columns' values: a title, a kind and a size made from the index.
        for (int i = 0; i < 40; ++i) {
            // The tags are the ones the detail columns are set to. Item 4 gets "Item 4", "JPEG
            // image" and "45 KB".
            const std::pair<int32_t, std::wstring> values[] = {
                {5, L"Item " + std::to_wstring(i)}, {9, L"JPEG image"}, {10, std::to_wstring(i * 10 + 5) + L" KB"}};
            for (const auto& [tag, text] : values)
                GetItem(i)->SetMetadataValue(tag, MetadataValue(handler.GetField(tag), text), 0, true);
        }
    }
    // Goes from the column's position to its tag and from there to the field's name; a position
    // without a column gives an empty title.
    void GetColumnTitle(int column, std::wstring& out) override {
        int tag = -1;
        out = GetColumnTag(column, &tag) ? handler.GetFieldName(tag) : std::wstring();
    }
    CMetadataHandler handler;
    CDIBPtr GetThumbnail(int index, int) override {
        // Looks up with find, since operator[] would add an empty picture for each index asked
        // about. An item without a picture gives a null pointer.
        auto it = pictures.find(index);
        return it == pictures.end() ? CDIBPtr() : it->second;
    }
    // The return value says whether line i exists: 0 and 1 do, and from 2 on the text is set but
    // the answer is no.
    BOOL GetTilesModeItemText(int index, int i, std::wstring& out) override {
        out = i == 0 ? L"item" + std::to_wstring(index) : L"Line 2";
        return i < 2;
    }
    int GetTilesModeItemCount() override { return 2; }
    int GetTilesModeItem(int) override { return 1; }  // one line each
    BOOL GetShowGrid() override { return 1; }
    std::map<int, CDIBPtr> pictures;
};

}  // namespace

TEST(FileListCtrlStyles, TheSixStylesAgainstReferences) {
    EditFrame frame;
    // Set before the list is made, so its first layout already uses the width of the made
    // pictures.
    frame.options.GetThumbnailOptions().Lock()->m_thumbWidth = 60;
    {
        // The details style's columns: the title, the kind and the size.
        ColumnInfoTable columns;
        for (int32_t tag : {5, 9, 10}) columns.Add(new ColumnInfo{tag, 1, -1});
        frame.options.GetFileListOptions().Lock()->SetColumns(columns);
    }
    auto* window = new wxFrame(nullptr, wxID_ANY, "styles", wxDefaultPosition, wxSize(420, 300));
    Pictured controller(frame);
    auto* list = new CFileListCtrl(window, wxID_ANY, &controller, false);
    list->SetSingleSelection(false);
    list->SetSize(0, 0, 380, 240);
    controller.SetList(list, list);
    window->Show();
    Settle(5);
    // Six styles, each in schemes 0 and 2, make twelve pictures. The first element is written as a
    // std::pair so that the type of the braced ones after it can be deduced.
    for (const auto& [style, scheme] : {std::pair{CFileListControllerBase::kThumbnails, 0}, {CFileListControllerBase::kThumbnails, 2},
                                        {CFileListControllerBase::kTiles, 0}, {CFileListControllerBase::kTiles, 2},
                                        {CFileListControllerBase::kList, 0}, {CFileListControllerBase::kList, 2},
                                        {CFileListControllerBase::kDetails, 0}, {CFileListControllerBase::kDetails, 2},
                                        {CFileListControllerBase::kThumbsPlus, 0}, {CFileListControllerBase::kThumbsPlus, 2},
                                        {CFileListControllerBase::kIcons, 0}, {CFileListControllerBase::kIcons, 2}}) {
        // Scheme and style are both set before ApplyViewStyle, so the layout and the colours of
        // the picture belong to the same pass.
        SetUiColorScheme(scheme);
        controller.style = style;
        list->ApplyViewStyle();
        list->FocusAndSelect(1);
        // Adds item 4 to the selection without moving the focus from 1, so one picture shows both
        // a focused and an unfocused selected item.
        list->SetItemState(4, IFileListView::kSelected, IFileListView::kSelected);
        Settle(3);
        const wxSize size = list->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            // The inner block ends the memory DC, which releases the bitmap before it is turned
            // into an image. The header's DC is closed in the same way before its bitmap is drawn.
            wxMemoryDC dc(bitmap);
            list->Render(dc);
            // The column header is a child: its own picture goes on top.
            if (list->Header()->IsShown()) {
                wxBitmap header(list->Header()->GetSize());
                {
                    wxMemoryDC hdc(header);
                    list->Header()->Render(hdc);
                }
                dc.DrawBitmap(header, 0, 0);
            }
        }
        // The style's number and the scheme make the reference's name, so changing the values of
        // the style constants would look for other pictures.
        EXPECT_TRUE(MatchesReference(bitmap.ConvertToImage(), "plain-list-style" + std::to_string(style) + "-scheme" + std::to_string(scheme)));
        // A style switch keeps the selection.
        EXPECT_TRUE(list->GetItemState(4, IFileListView::kSelected));
        EXPECT_EQ(list->GetFocusedItem(), 1);
    }
    // The scheme is shared by the whole program, so it is put back for the tests that run after
    // this one.
    SetUiColorScheme(0);
    controller.SetList(nullptr, nullptr);
    window->Destroy();
    Settle(5);
}

namespace {
// The details style's columns: the title, the kind and the size.
void SetDetailColumns(EditFrame& frame) {
    ColumnInfoTable columns;
    // The order of the tags is the order of the columns, so tag 9 is column 1; the sort mark and
    // divider tests count on that.
    for (int32_t tag : {5, 9, 10}) columns.Add(new ColumnInfo{tag, 1, -1});
    frame.options.GetFileListOptions().Lock()->SetColumns(columns);
}

// A 380 x 240 list of the controller in a frame of its own, in the controller's style, shown.
struct ShownList {
    // Applies the style the controller has at this moment, so a test sets controller.style first.
    // The controller is held by reference and has to be declared before this object.
    explicit ShownList(CFileListControllerBase& owner) : controller(owner) {
        window = new wxFrame(nullptr, wxID_ANY, "list", wxDefaultPosition, wxSize(420, 300));
        list = new CFileListCtrl(window, wxID_ANY, &controller, false);
        list->SetSize(0, 0, 380, 240);
        controller.SetList(list, list);
        list->ApplyViewStyle();
        window->Show();
        Settle(5);
    }
    // Runs at the end of the test, or on an early return from a failed ASSERT, so the controller
    // is detached and the window gone before the controller is destroyed.
    ~ShownList() {
        controller.SetList(nullptr, nullptr);
        window->Destroy();
        Settle(5);
    }
    CFileListControllerBase& controller;
    wxFrame* window = nullptr;
    CFileListCtrl* list = nullptr;
};

// Item 1 is a shortcut when asked.
class WithShortcut : public Pictured {
public:
    using Pictured::Pictured;
    // Asked again at each painting, so flipping the flag between two pictures changes item 1 and
    // nothing else.
    BOOL IsShortcut(int index) override { return shortcut && index == 1; }
    bool shortcut = false;
};
}  // namespace

// A shortcut's picture wears the bundle's arrow (icon 341) in its lower left corner.
TEST(FileListCtrlStyles, AShortcutWearsTheArrowOverlay) {
    ResourceModule bundle;
    std::wstring error;
    ASSERT_TRUE(LoadResourceFiles(LUMVUE_RESOURCES, bundle, error)) << error;
    // Stores the address of a local, so the default has to be set back to null before the test
    // ends.
    SetDefaultResourceModule(&bundle);
    SetUiColorScheme(0);
    EditFrame frame;
    frame.options.GetThumbnailOptions().Lock()->m_thumbWidth = 60;
    WithShortcut controller(frame);
    ShownList shown(controller);
    CFileListCtrl* list = shown.list;
    // Repaints, lets the loop run and then renders into a bitmap of the client size. Two calls
    // with the same state give pictures that can be compared pixel by pixel.
    const auto picture = [&] {
        list->Refresh();
        Settle(3);
        const wxSize size = list->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            list->Render(dc);
        }
        return bitmap.ConvertToImage();
    };
    // Taken before the flag is set, so each difference between the two pictures comes from the
    // shortcut.
    const wxImage plain = picture();
    controller.shortcut = true;
    const wxImage marked = picture();
    // Saves the marked picture for a person to look at when the variable is set; the checks do not
    // depend on it.
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        marked.SaveFile(std::string(dir) + "/plain-list-shortcut.png", wxBITMAP_TYPE_PNG);
    RECT cell{};
    ASSERT_TRUE(list->Model().GetRowRect(1, &cell, true));
    int changedInCell = 0, changedElsewhere = 0, arrowBlue = 0;
    for (int y = 0; y < plain.GetHeight(); ++y)
        for (int x = 0; x < plain.GetWidth(); ++x) {
            const bool changed = plain.GetRed(x, y) != marked.GetRed(x, y) || plain.GetGreen(x, y) != marked.GetGreen(x, y) ||
                                 plain.GetBlue(x, y) != marked.GetBlue(x, y);
            // The right and bottom edges lie just outside the cell, hence the strict comparison: a
            // cell from 0 to 100 covers the columns 0 to 99.
            const bool inCell = x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom;
            (inCell ? changedInCell : changedElsewhere) += changed ? 1 : 0;
            // Strong blue with little red: (30, 90, 200) counts, while white at (255, 255, 255)
            // fails on its red.
            if (changed && marked.GetBlue(x, y) > 150 && marked.GetRed(x, y) < 100) ++arrowBlue;
        }
    EXPECT_GT(changedInCell, 20);
    EXPECT_EQ(changedElsewhere, 0) << "only the shortcut's cell";
    EXPECT_GT(arrowBlue, 5) << "the arrow's blue";
    SetDefaultResourceModule(nullptr);
}

namespace {
// Records the column clicks the header hands over.
class ColumnClicks : public Pictured {
public:
    using Pictured::Pictured;
    // Notes the column and does not call the base, so the base's own handling of the click does
    // not run.
    void OnColumnClick(int column) override { clicks.push_back(column); }
    std::vector<int> clicks;
};
}  // namespace

// In details a click on a column reaches the controller's column-click hook; a double click on a
// divider fits the column to its widest text and the controller keeps the width.
TEST(FileListCtrlStyles, HeaderClicksReachTheControllerAndADividerFitsItsColumn) {
    EditFrame frame;
    SetDetailColumns(frame);
    ColumnClicks controller(frame);
    controller.style = CFileListControllerBase::kDetails;
    ShownList shown(controller);
    CFileListCtrl* list = shown.list;
    CHeaderWnd* header = list->Header();
    ASSERT_EQ(header->GetColumnCount(), 3);
    // Marks the button as held for the press alone; the release and the double click are sent with
    // it up.
    const auto mouse = [&](wxEventType type, wxPoint at) {
        wxMouseEvent event(type);
        event.SetEventObject(header);
        event.SetPosition(at);
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        header->GetEventHandler()->ProcessEvent(event);
    };
    // 20 pixels in from the column's left edge, far enough from the divider there for the press to
    // count as a click on the column.
    const wxPoint onSize = header->ColumnRect(2).GetPosition() + wxPoint(20, 5);
    mouse(wxEVT_LEFT_DOWN, onSize);
    mouse(wxEVT_LEFT_UP, onSize);
    EXPECT_EQ(controller.clicks, std::vector<int>{2});

    // The kind column, made too narrow for "JPEG image", fits it again.
    header->SetColumnWidth(1, 12);
    list->ApplyColumnWidths();
    // Measures with the list's own font, so the expected width follows whatever font the machine
    // has. The upper bound of 40 more leaves room for margins and still catches a column that grew
    // too wide.
    wxMemoryDC measure;
    measure.SetFont(list->GetFont());
    const int needed = measure.GetTextExtent("JPEG image").x;
    // GetRight gives the last pixel that belongs to the column, so one further is the border with
    // the next column, where the divider is.
    mouse(wxEVT_LEFT_DCLICK, wxPoint(header->ColumnRect(1).GetRight() + 1, 5));
    EXPECT_GE(header->GetColumnWidth(1), needed);
    EXPECT_LT(header->GetColumnWidth(1), needed + 40);
    // The fitted width has to reach the controller too, or the next time the widths are applied
    // the column would go back to the narrow one.
    EXPECT_EQ(controller.GetColumnWidth(1), header->GetColumnWidth(1));
    EXPECT_EQ(controller.clicks.size(), 1u) << "a divider is no column click";
}

TEST_F(FileListCtrlInput, RequestsAnswerTheFocusedItemAndTheSelection) {
    // An id that is neither of the two requests used below, so the list has to answer null.
    const PI_GUID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    EXPECT_EQ(list->HandleRequest(other), nullptr);
    EXPECT_EQ(list->HandleRequest(kRequestSelectedItems), nullptr) << "nothing selected";
    list->ClearSelections();
    // Starts without a focused item, so the focus found later comes from the clicks.
    list->FocusItem(-1);

    Click(3);
    Click(5, false, true);
    // The Ctrl click moved the focus to item 5 while item 3 stayed selected.
    RequestObjectBase* focused = list->HandleRequest(kRequestFocusedItem);
    ASSERT_NE(focused, nullptr);
    // The cast relies on the id: this request is answered with this type. The entry is a reference
    // into the answer, so it is read before the Release below.
    const CIDirEntryRefCountPtr& entry = static_cast<RequestObjectIDirEntry*>(focused)->entry;
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry.GetItem()->GetName(), L"item5.jpg");
    focused->Release();
    RequestObjectBase* selected = list->HandleRequest(kRequestSelectedItems);
    ASSERT_NE(selected, nullptr);
    const CIDirRefTable* table = static_cast<RequestObjectIDirRefTable*>(selected)->table;
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->items.GetCount(), 2);
    EXPECT_EQ(table->items.GetAt(0)->GetName(), L"item3.jpg");
    EXPECT_EQ(table->items.GetAt(1)->GetName(), L"item5.jpg");
    // The caller holds a reference to each answer and gives it back once it has finished with the
    // contents.
    selected->Release();
}

TEST(FileListCtrlStyles, AnEmptyListShowsItsTextTenPixelsDownAndItemsRemoveIt) {
    // The program's own texts, for this test only.
    ResourceModule texts;
    std::wstring error;
    ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_RESOURCES) / "strings.txt", texts, error));
    SetDefaultResourceModule(&texts);
    SetUiColorScheme(0);
    EditFrame frame;
    auto* window = new wxFrame(nullptr, wxID_ANY, "empty", wxDefaultPosition, wxSize(300, 200));
    Pictured controller(frame);
    CDirRefTable none;
    // The constructor has filled in forty items; this replaces them before the list is attached,
    // so the first painting is of an empty list.
    controller.SetItems(none);
    auto* list = new CFileListCtrl(window, wxID_ANY, &controller, false);
    list->SetSize(0, 0, 300, 200);
    controller.SetList(list, list);
    list->ApplyViewStyle();
    window->Show();
    Settle(5);
    // Rows of the picture that hold anything but the background.
    auto inkedRows = [&] {
        wxBitmap bitmap(list->GetClientSize().x, list->GetClientSize().y, 24);
        {
            wxMemoryDC dc(bitmap);
            list->Render(dc);
        }
        const wxImage image = bitmap.ConvertToImage();
        // The background comes from the controller and not from a fixed colour, so the count of
        // painted rows follows the colour scheme.
        const COLORREF back = controller.GetThumbnailBackColor();
        std::vector<int> rows;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetRed(x, y) != GetRValue(back) || image.GetGreen(x, y) != GetGValue(back) ||
                    image.GetBlue(x, y) != GetBValue(back)) {
                    // One differing pixel is enough, so the row is added once and the scan moves
                    // on. The rows rise, which makes front and back the first and last painted
                    // ones.
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    const std::vector<int> empty = inkedRows();
    ASSERT_FALSE(empty.empty()) << "the text is painted";
    // The line starts at 10, but the top of its letters may be a few pixels lower, so up to 14 is
    // accepted. Ending above 40 means the text took no more than the top of the list.
    EXPECT_GE(empty.front(), 10);
    EXPECT_LE(empty.front(), 14) << "its line starts 10 pixels down";
    EXPECT_LT(empty.back(), 40);

    controller.style = CFileListControllerBase::kList;
    Recorder filled(frame);  // forty items
    list->SetSingleSelection(false);
    // The items are changed while the controller is detached; the list then meets the new set in
    // one step when it is attached again and the style is applied.
    controller.SetList(nullptr, nullptr);
    controller.SetItems(CDirRefTable());
    CDirRefTable items;
    // Takes the entries of the second controller, which carry names but none of the column values
    // set in Pictured.
    filled.GetItems(&items, 1);
    controller.SetItems(items);
    controller.SetList(list, list);
    list->ApplyViewStyle();
    Settle(3);
    wxBitmap bitmap(list->GetClientSize().x, list->GetClientSize().y, 24);
    {
        wxMemoryDC dc(bitmap);
        list->Render(dc);
    }
    EXPECT_TRUE(MatchesReference(bitmap.ConvertToImage(), "plain-list-filled-after-empty"));
    controller.SetList(nullptr, nullptr);
    window->Destroy();
    Settle(5);
    SetDefaultResourceModule(nullptr);
}

// The rows in sight go to the thumbnail requests in the picture styles, each time they change.
TEST_F(FileListCtrlInput, ThePictureStylesHandTheRowsInSightToTheThumbnailRequests) {
    // SetUp has already shown the list and run the loop, so the first range has been sent by now.
    ASSERT_FALSE(controller.ranges.empty());
    EXPECT_EQ(controller.ranges.back().first, 0);
    EXPECT_LT(controller.ranges.back().second, 39);
    // The count before the repaint: the same rows must leave it unchanged, and scrolling to the
    // end must raise it.
    const size_t hinted = controller.ranges.size();
    list->Refresh();
    Settle(5);
    EXPECT_EQ(controller.ranges.size(), hinted) << "the same rows are not asked for again";
    list->EnsureVisible(39);
    Settle(5);
    ASSERT_GT(controller.ranges.size(), hinted);
    EXPECT_GT(controller.ranges.back().first, 0);
    EXPECT_EQ(controller.ranges.back().second, 39);
    // The details rows have no pictures to ask for.
    controller.style = CFileListControllerBase::kDetails;
    list->ApplyViewStyle();
    // Cleared after the switch, so the scroll back to the top is all that could add a range here.
    controller.ranges.clear();
    list->EnsureVisible(0);
    Settle(5);
    EXPECT_TRUE(controller.ranges.empty());
}

// The busy bar stands centred 30 pixels below the top of the rows and follows the list's width.
TEST_F(FileListCtrlInput, TheBusyBarIsCentredBelowTheTopAndFollowsTheWidth) {
    EXPECT_FALSE(list->IsBusyShown());
    list->ShowBusy(true);
    Settle(3);
    ASSERT_TRUE(list->IsBusyShown());
    const int width = list->GetClientSize().x;
    // The bar is 100 x 10: in a client width of 600 it would start at (600 - 100) / 2 = 250.
    EXPECT_EQ(list->BusyBarPlace(), wxRect((width - 100) / 2, 30, 100, 10));
    list->SetSize(list->GetSize().x - 100, list->GetSize().y);
    Settle(3);
    // Works from the client width as it is now, since a scroll bar may take part of the list's
    // width. 100 pixels less move the bar 50 to the left.
    EXPECT_EQ(list->BusyBarPlace().x, (list->GetClientSize().x - 100) / 2);
    list->ShowBusy(false);
    EXPECT_FALSE(list->IsBusyShown());
}

// While the frame shows the items in its own order no column carries the sort mark.
TEST(FileListCtrlStyles, TheSortMarkGoesWhileTheFrameShowsItsOwnOrder) {
    EditFrame frame;
    SetDetailColumns(frame);
    // Tag 9 is the second of the three detail columns, so the mark is expected on column 1.
    frame.options.GetFileListOptions().Lock()->SetSortFieldTag(9);
    ColumnClicks controller(frame);
    controller.style = CFileListControllerBase::kDetails;
    ShownList shown(controller);
    CFileListCtrl& list = *shown.list;
    // -1 stands for no mark, 0 for the sorted column in normal order and 1 for the same column
    // reversed, as the last check shows.
    EXPECT_EQ(list.SortMarkOf(1), 0);
    EXPECT_EQ(list.SortMarkOf(0), -1);
    // Nothing is refreshed in between, so the answer has to come from the frame and the options at
    // the time of the call.
    frame.customOrder = true;
    EXPECT_EQ(list.SortMarkOf(1), -1);
    frame.customOrder = false;
    frame.options.GetFileListOptions().Lock()->m_sortReverse = 1;
    EXPECT_EQ(list.SortMarkOf(1), 1);
}

}  // namespace
}  // namespace FileListCtrlTest_cpp
