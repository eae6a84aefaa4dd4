// The viewer's filmstrip without windows: which items the strip shows in each viewer mode, where
// a key or a caption button moves its focus, when its single row overflows, the heights and
// caption buttons of its pane, and applying develop settings to a selection of its items. The
// strip's windows (ViewerUI/RawProcessFileList.h, ViewerUI/ViewerThumbnailListWrapper.h) put
// these decisions on screen.
#pragma once

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "Chrome/MenuModel.h"
#include "Data/DirRefTable.h"
#include "Win/WinTypes.h"

namespace filmstrip {

// Strip modes as the viewer passes them.
inline constexpr int kModeView = 0, kModeDevelop = 1, kModeEdit = 2;
// A 60 x 60 thumbnail cell; a strip cell is 21 pixels wider.
inline constexpr int kThumbCell = 60, kStripCell = kThumbCell + 21;
inline constexpr int kListControlId = 100;
// The pane's fixed-layout heights (overflowing row, single row) and the heights the viewer gives
// it collapsed and expanded.
inline constexpr int kFixedHeightOverflow = 150, kFixedHeight = 115;
inline constexpr int kCollapsedHeight = 22, kExpandedHeight = 117;
// The caption strip above the list, the border round it, the buttons' rows.
inline constexpr int kCaptionHeight = 19, kBorder = 1, kButtonTop = 2, kButtonBottom = 18;
inline constexpr COLORREF kHoverFrameColor = 0x00C8C8C8;  // RGB(200, 200, 200)
// What the caption's buttons post to the viewer frame, and the toggle's own ids.
inline constexpr int kNextCommand = 1992, kPreviousCommand = 1993, kToggleButton = 3453, kSpareButton1 = 3454,
                     kSpareButton2 = 3455;

// What the strip asks of a file item (all shortcut-aware in the program).
class IItemTests {
public:
    virtual ~IItemTests() = default;
    // A file type the program knows, or one an image decoder recognises.
    virtual bool IsSupported(const DirEntryRefCountPtr& item) = 0;
    virtual bool IsAudioOrVideo(const DirEntryRefCountPtr& item) = 0;
    // The exclusion that develop and edit modes add.
    virtual bool IsSecondExcluded(const DirEntryRefCountPtr& item) = 0;
    virtual bool IsSame(const DirEntryRefCountPtr& a, const DirEntryRefCountPtr& b) = 0;
    // Between the two (on one thread), answers that follow from the file name alone may be kept
    // per extension: a fill asks about thousands of items of a few kinds.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}
};

// The tests of the program's file items.
IItemTests& FileItemTests();

// The strip's context menu (menu 27372, develop mode only): its first pop-up holds copy and paste
// of develop settings and, as its third entry, the pop-up of the develop presets, whose commands
// are their positions from 1.
inline constexpr int kStripMenu = 27372, kStripCopySettingsCommand = 27223, kStripPasteSettingsCommand = 27224;
struct StripContextMenu {
    std::vector<MenuItem> items;  // none: no menu is shown
    bool copyEnabled = false, pasteEnabled = false, presetsEnabled = false;
    int presetCount = 0;
    bool IsEnabled(int command) const;
};
// The menu from its loaded template: the preset names in list order take the place of the presets
// pop-up's placeholder, each with "&" doubled (a name is no mnemonic); with no presets the pop-up
// goes. Copy, paste and the presets are enabled as the viewer's own commands are. No items when
// the template lacks the presets pop-up in its place.
StripContextMenu BuildStripContextMenu(const MenuModel& loaded, const std::vector<std::wstring>& presetNames,
                                       bool presetsEnabled, bool copyEnabled, bool pasteEnabled);

// What the strip asks of the viewer frame.
class IStripViewer {
public:
    virtual ~IStripViewer() = default;
    // View mode: show this item of the viewer's list.
    virtual void ShowStripItem(const DirEntryRefCountPtr& item) = 0;
    // Develop and edit mode: go to the strip's index (`interior`: neither the first nor the last);
    // non-zero when the viewer moved.
    virtual int GoToStripIndex(int index, bool interior) = 0;
    // The item's index in the viewer's list, -1 when it holds none.
    virtual int ViewerIndexOf(const DirEntryRefCountPtr& item) = 0;
    // The storage-model check before moving to the viewer index; false when refused. `moved` gets
    // how many items the check put into the viewer's list ahead of it.
    virtual bool CheckMoveTarget(int viewerIndex, int* moved) = 0;
    // The context menu of the strip in develop mode, and a command chosen in it for the strip's
    // focused item (empty when none) and its selection.
    virtual StripContextMenu StripMenu() { return {}; }
    virtual void OnStripMenuCommand(int command, const DirEntryRefCountPtr& focused, const CDirRefTable& selected) {}
};

// The strip's items: every handed item that passes the supported test (all) and the ones the
// mode shows (shown, the list control's items), the mode and the follow flag.
class StripModel {
public:
    explicit StripModel(IItemTests& tests = FileItemTests()) : m_tests(tests) {}

    void ClearItems();
    // Appends the supported items of `table`, then rebuilds for `mode`.
    void SetItems(const CDirRefTable& table, int mode);
    // Refills the shown items for `mode` (0 all; 1 and 2 without sounds, films and the second
    // exclusion) and answers the index of `remembered` among them (-1 when it is not shown).
    int Rebuild(int mode, const DirEntryRefCountPtr& remembered = DirEntryRefCountPtr());
    // Inserts `added` behind `existing` in both tables; `focus` moves on by one when the insertion
    // lies before it. False when either is empty, `added` is unsupported or `existing` is missing.
    bool InsertAfter(const DirEntryRefCountPtr& existing, const DirEntryRefCountPtr& added, int* focus);
    // The first shown item that is the same file, or -1.
    int FindShown(const DirEntryRefCountPtr& item) const;

    // Asks the viewer to show the item at `focus`; 0 when nothing was asked or when the viewer
    // answered 0 (view mode always answers 0).
    int OpenItem(int focus, IStripViewer& viewer);
    // Before a plain click on `index`: false when the viewer refuses the move; `index` moves on by
    // the number of items the check inserted.
    bool CanSwitchTo(int* index, IStripViewer& viewer);

    const CDirRefTable& All() const { return m_all; }
    const CDirRefTable& Shown() const { return m_shown; }
    int Count() const { return m_shown.GetCount(); }
    int Mode() const { return m_mode; }
    bool MultipleSelection() const { return m_mode == kModeDevelop; }
    bool HasContextMenu() const { return m_mode == kModeDevelop; }
    bool Follow() const { return m_follow; }
    void SetFollow(bool on) { m_follow = on; }

private:
    IItemTests& m_tests;
    CDirRefTable m_all, m_shown;
    int m_mode = kModeView;
    bool m_follow = true;
};

// The strip's own keys in single selection.
enum class StripKey { pageUp, pageDown, end, home, left, up, right, down };
// The index a key moves the focus `from` to; -1 on an empty strip.
int NavigateTarget(StripKey key, int from, int count);
// The caption's next step: focus + 1 (+ 1 more with `skip`); -1 when that is past the items.
int StepNextTarget(int focus, int count, bool skip);
// The previous step; -1 at the first item.
int StepPreviousTarget(int focus);

// The row overflows the client width (only while the pane is expanded).
bool Overflows(int count, int clientWidth, bool expanded = true);
// The docking kit's fixed-layout height of the pane; `count` < 0: no strip yet.
int FixedLayoutHeight(int count, int clientWidth);
inline int PaneHeight(bool expanded) { return expanded ? kExpandedHeight : kCollapsedHeight; }
// The horizontal scroll that puts the centre of the cell at `cellLeft` (content coordinates,
// `cellWidth` wide) at the centre of a client `clientWidth` wide, within [0, contentWidth - client].
int CentredScroll(int cellLeft, int cellWidth, int clientWidth, int contentWidth);

// The caption's rectangles in window coordinates for window width `w` and the widths of the
// previous and next texts.
struct CaptionLayout {
    RECT previousButton{}, previousArrow{}, nextButton{}, nextArrow{}, toggle{};
};
CaptionLayout LayoutCaption(int w, int previousTextWidth, int nextTextWidth);
// Whether `pt` lies on the button of `command` (1992, 1993, 3453; the spare ones never).
bool HitTestButton(const CaptionLayout& layout, int command, POINT pt);
// The arrows' disabled look at the ends of the strip.
struct ArrowLook {
    bool previousDisabled = false, nextDisabled = false;
};
ArrowLook ArrowsFor(int focus, int count);

// The hover flags of the caption buttons; each call answers whether the caption needs painting.
class CaptionHover {
public:
    bool Move(const CaptionLayout& layout, POINT pt);
    bool Leave();
    bool Toggle() const { return m_toggle; }
    bool Previous() const { return m_previous; }
    bool Next() const { return m_next; }
    // A mouse-leave notice is asked for once per entry.
    bool WantsLeaveNotice() { return !std::exchange(m_tracking, true); }

private:
    bool m_toggle = false, m_previous = false, m_next = false, m_tracking = false;
};

// Applying develop settings to the strip's selected items.
class IDevelopApplyHost {
public:
    virtual ~IDevelopApplyHost() = default;
    virtual void SetProgressText(const std::wstring& text) = 0;
    virtual void SetProgress(int done, int total) = 0;
    // The viewer's current item takes the settings as the viewer's own command gives them
    // (stored and shown again); false when they could not be stored.
    virtual bool IsCurrentItem(const DirEntryRefCountPtr& item) = 0;
    virtual bool ApplyToCurrent() = 0;
    // The item's stored settings (empty: defaults) with the chosen groups copied in, written as
    // settings text; false when the text cannot be written.
    virtual bool MergeSettings(const DirEntryRefCountPtr& item, std::wstring& text) = 0;
    // Stores the text on the item; false when it could not be stored.
    virtual bool StoreSettings(const DirEntryRefCountPtr& item, const std::wstring& text) = 0;
    // The item's file type takes develop settings: its cached thumbnail is made again; otherwise
    // the viewer records it among its changed items.
    virtual bool TakesDevelopSettings(const DirEntryRefCountPtr& item) = 0;
    virtual void RebuildThumbnail(const DirEntryRefCountPtr& item) = 0;
    virtual void RecordChanged(const DirEntryRefCountPtr& item) = 0;
};
// The texts of the progress: the format (string 22020, inserts %1 to %4) and its two words.
struct DevelopApplyTexts {
    std::wstring format = L"%1 %2 %3 %4";
    std::wstring item = L"Item", of = L"of";
};
struct DevelopApplyResult {
    int changed = 0;
    int notChanged = 0;
    std::wstring firstFailedPath;
};
// Goes on past an item that cannot be changed, and counts it.
DevelopApplyResult ApplyDevelopSettings(const CDirRefTable& selected, IDevelopApplyHost& host,
                                        const DevelopApplyTexts& texts = {});
// The one message after a run with failures; empty when every item changed.
std::wstring DevelopApplyFailureMessage(const DevelopApplyResult& result);

// Replaces %1 to %9 by the inserts (a missing insert leaves nothing).
std::wstring FormatInserts(const std::wstring& format, const std::vector<std::wstring>& inserts);

}  // namespace filmstrip
