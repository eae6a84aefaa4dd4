// The list window of the file lists beside the manage mode's (the viewer's filmstrip first): the
// controller's items as ungrouped rows of the grouping list, drawn through the thumbnail renderer
// from the image cache only, with single or multiple selection, a focus item, and the input
// hooks that a list of its own kind replaces. The film-strip layout puts every item on one row.
#pragma once

#include <set>
#include <string>
#include <vector>

#include <wx/font.h>
#include <wx/imaglist.h>
#include <wx/timer.h>

#include "Browser/RequestObjects.h"
#include "FileListUI/GroupingFileListView.h"
#include "ThumbnailUI/DeviceBitmapCache.h"
#include "FileListUI/ListBusyBar.h"
#include "ThumbnailUI/Thumbnail.h"

class CFileListControllerBase;
class CListViewEdit;

class CFileListCtrl : public CGroupingFileListView<IFileListView>, public IRequestHandler {
public:
    // `filmstrip`: one row of cells that scrolls sideways.
    CFileListCtrl(wxWindow* parent, wxWindowID id, CFileListControllerBase* controller, bool filmstrip);
    ~CFileListCtrl() override;

    // The controller's item count; the focus goes to `focus` when it is an item (else none).
    void UpdateItemCount(int focus);
    void SetCellSize(const wxSize& cell);
    // The controller's view style: its layout, its cell (the painter's for the thumbnail size,
    // plus the gap) and a new count; the selection and the focus stay. The picture styles are
    // drawn as thumbnails and tiles, the list style as icon and name rows, details as cells under
    // the column header with the grid when asked, icons with their names below, and thumbnails
    // with details as a picture and wrapped texts.
    void ApplyViewStyle();
    // The cell again after a change of the thumbnail size or spacing.
    void UpdateCellSize();
    // New options: the painter's gamma and the style again.
    void OnOptionsChanged();
    bool IsSwitchingStyle() const { return m_switching; }
    void SetSingleSelection(bool on) { m_single = on; }
    bool IsSingleSelection() const { return m_single; }
    // The item under a client point, -1 for none.
    int HitTestItem(const wxPoint& point) const;
    // Focuses and selects `index` (the other selections stay) and scrolls it into view.
    void FocusAndSelect(int index, bool ensureVisible = true);
    // Moves the focus only.
    void FocusItem(int index);
    void ClearSelections();
    // Scrolls sideways so that the item's cell lies at the centre of the client area.
    void CentreItem(int index);
    int HorizontalPosition() const { return Model().HScroll().pos; }
    int ItemCount() const { return Model().ItemCount(); }
    // The focus and selection as they are now count as known: the item-changed hook hears
    // nothing of them (a selection the program made, not the user).
    void ForgetChanges();
    // The keyboard's own moves of a list with multiple selection (the picture styles): true when
    // the key was a navigation key and was handled.
    bool NavigateByKey(int keyCode, bool shift, bool ctrl);
    // Shift: the range from the anchor to `item` is selected (the rest deselected unless Ctrl);
    // else `item` becomes the anchor. True when a range was selected.
    bool SelectRangeTo(int item, bool shift, bool ctrl);
    // Label editing: the editor over the item's label with its display name; false when the
    // list shows no labels in a picture style or the controller refuses a rename.
    bool EditLabel(int index);
    // Ends the edit: a cancelled one changes nothing; otherwise the typed name (with a hidden
    // extension put back) is checked and handed to the controller, and an unchanged, refused or
    // failed name opens the editor again. True when the item was renamed.
    bool EndLabelEdit(bool cancel);
    CListViewEdit* LabelEditor() const { return m_editor; }
    // Type-ahead: `c` appended to the text typed in the last 600 ms; the first item whose name
    // starts with it becomes the only selected and focused one. True when one was found.
    bool TypeAhead(wchar_t c);
    // Whether a key typed now extends the text typed before (the 600 ms have not passed).
    bool IsTypingAhead() const { return m_typeTimer.IsRunning(); }
    // The pointer rests at `point` (Ctrl held or not): the hot item follows it for the
    // controller while hot tracking is on and Ctrl is down, and the item's info tip is asked for.
    void TrackPointer(const wxPoint& point, bool ctrl);
    // The pointer left the list, or Ctrl was released: the hot item goes.
    void LeavePointer();
    int HotItem() const { return m_hotItem; }
    // The info tip of the item under the pointer, once it has rested there (also the timer's).
    void ShowPendingInfoTip();
    // The sort mark of a header column: -1 none (also while the frame shows its own order), 0
    // ascending, 1 descending.
    int SortMarkOf(int column);
    // The running bar while the controller works, centred 30 pixels below the header.
    void ShowBusy(bool show) { m_busy.Show(show); }
    bool IsBusyShown() const { return m_busy.IsShown(); }
    wxRect BusyBarPlace() const { return m_busy.Place(); }
    // The text painted 10 pixels below the header while there are no items (string id).
    void SetEmptyText(int stringID) { m_emptyText = stringID; }
    int GetEmptyText() const { return m_emptyText; }

    // ---- IFileListView ----
    int GetItemCount() override { return Model().ItemCount(); }
    int GetView() override { return 0; }
    int GetTopIndex() override { return std::max(0, Model().FirstVisibleRow()); }
    int FindNearestItem(POINT point) override;
    int GetItemsPerRow() override;
    int GetRowsPerPage() override;
    void EnsureVisible(int index) override;
    int HeaderHitTest(POINT) override { return -1; }
    bool IsEditingLabel() override { return m_editor != nullptr; }
    bool HasFocus() override;

    CDeviceBitmapCache& BitmapCache() { return m_bitmaps; }
    CListThumbnail& Painter() { return m_painter; }

    // The controller's focused item and selection for a component's request; null otherwise.
    RequestObjectBase* HandleRequest(const PI_GUID& id) override;

protected:
    // The input hooks; each answers true when it handled the event (the list's own handling
    // then does not run).
    virtual bool OnLeftDown(wxMouseEvent& event);
    virtual bool OnLeftDoubleClick(wxMouseEvent& event);
    virtual bool OnRightDown(wxMouseEvent& event);
    virtual bool OnKeyDown(wxKeyEvent& event);
    // The focused or a selected item changed (`index` the focus).
    virtual bool OnItemChanged(int index);

    void DrawRow(wxDC& dc, const wxRect& rect, int row) override;
    // After the rows: the test event log hears of each screen whose pictures are all drawn.
    void DrawOverlay(wxDC& dc) override;
    // The painter's state flags of an item's row.
    UINT ItemFlags(int row);
    // The list style's column width: the name, the model adds the small icon.
    int GetLabelWidth(int row) override;
    void DrawBackground(wxDC& dc) override;
    // The details header in the scheme's colours with the sort mark; a click on a column goes to
    // the controller's column-click hook, a double click on a divider fits the column to its texts.
    bool DrawHeaderItem(wxDC& dc, const wxRect& rect, int column, bool hot, bool pressed) override;
    void DrawHeaderRest(wxDC& dc, const wxRect& rect) override;
    void HeaderColumnClicked(int column) override;
    void HeaderDividerDoubleClicked(int column) override;
    CFileListControllerBase* Controller() const { return m_controller; }
    // Tells the item-changed hook of a change of focus or selection since the last call.
    void FollowChange();
    // A click on an item's picture: the controller's own click, the overlays, then the label.
    // True when one of them took it.
    bool ClickOnPicture(int item, const wxPoint& point);

private:
    // In the picture styles the rows in sight go to the controller's thumbnail requests first,
    // each time they change.
    void HintVisibleRange();
    // "first screen painted" of a dialog's list once per screen, when every visible row that is
    // not a folder shows its picture (the rows whose last paint drew one are in m_pictureRows).
    void NoteWholeScreen();

    CFileListControllerBase* m_controller;
    CListThumbnail m_painter;
    wxImageList m_overlayImages{16, 16, true};  // the shortcut arrow
    CDeviceBitmapCache m_bitmaps;
    bool m_single = true;
    int m_lastFocus = -1;
    size_t m_lastSelected = 0;
    int m_emptyText = 1319;
    bool m_filmstrip;
    std::wstring m_typed;
    std::set<int> m_pictureRows;
    std::vector<int> m_wholeScreen;
    wxTimer m_typeTimer{this, kTypeAheadTimer};

public:
    static constexpr int kTypeAheadTimer = 699, kReopenEditTimer = 2, kInfoTipTimer = 3;
    static constexpr int kInfoTipDelay = 500;

private:
    CListViewEdit* m_editor = nullptr;
    int m_editIndex = -1;
    std::wstring m_editName;  // the name the editor opened with
    wxTimer m_reopenTimer{this, kReopenEditTimer};
    wxPoint m_lastPointer{-1, -1};
    bool m_pressTaken = false;
    bool m_switching = false;  // between the steps of a style switch nothing is drawn
    int m_hotItem = -1, m_tipItem = -1;
    wxTimer m_tipTimer{this, kInfoTipTimer};
    CListBusyBar m_busy;
    std::pair<int, int> m_hintedRange{-1, -1};
};
