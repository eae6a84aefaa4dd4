// The thumbnail strip that a window docks to let the user keep some of its pictures: one framed
// thumbnail per item with its name, its lines, its rating and its mark box (the tick), the
// selection bar of four buttons under it, and the notifications the strip sends to its owner
// window (`CStripEvent`, numbered as the owner's messages are). Thumbnails are decoded by the
// pane's background decoder into the strip's cache, never on the interface thread. The strip
// adds files, sorts them, opens them in the small viewer, deletes them through the file-operation
// engine, and reorders them when the user drags a thumbnail within it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/panel.h>

#include "CompareStrip/AddFileRules.h"
#include "CompareStrip/ThumbnailDecoder.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "CompareStripUI/ThumbListView.h"
#include "Data/DirRefTable.h"
#include "DataUI/DropTarget.h"
#include "Options/CompareOptions.h"

class CDataManager;
class COptions;
class CThumbnailViewBCGP;
class CVykButtonST;
class wxMenu;

// The strip's messages to its owner (the window's user messages 405 to 412).
inline constexpr int kStripFinish = 0x0400 + 405;           // finish: keep the ticked rows
inline constexpr int kStripRowRemoved = 0x0400 + 406;       // a row was deleted
inline constexpr int kStripShowInPane = 0x0400 + 407;       // show the row in a pane (-1: the active one)
inline constexpr int kStripCategoriesMenu = 0x0400 + 408;   // asks for the categories pop-up menu
inline constexpr int kStripMenuCommand = 0x0400 + 409;      // a command of that menu
inline constexpr int kStripSetRating = 0x0400 + 410;        // a rating command 2114-2119
inline constexpr int kStripGetRating = 0x0400 + 411;        // the rating of a row (-1: the selected one)
inline constexpr int kStripSecondaryStatus = 0x0400 + 412;  // the secondary status of a row
inline constexpr int kStripOrderChanged = 0x0400 + 413;     // the rows stand in a new order (GetOrder)
inline constexpr int kStripRowAdded = 0x0400 + 414;         // a file was added as the row

// The commands of the strip's context menu (the others are in AddFileRules.h) and of its
// selection bar.
inline constexpr int kStripShowInPaneCommand = kStripShowItemCommand, kStripRemoveCommand = kStripRemoveSelectedCommand;
inline constexpr int kSelectionTickAllCommand = 23079, kSelectionUntickAllCommand = 23080,
                     kSelectionFinishCommand = 23081, kSelectionCancelCommand = 23082;
inline constexpr int kStripFirstRating = 2114, kStripLastRating = 2119;

// One notification. The row travels beside the file name, so that two items of one name from
// two folders are told apart; the handler answers through `SetAnswer`.
class CStripEvent : public wxCommandEvent {
public:
    CStripEvent(int message, int row, std::wstring name, int value);
    wxEvent* Clone() const override { return new CStripEvent(*this); }

    int GetMessage() const { return m_message; }
    int GetRow() const { return m_row; }
    const std::wstring& GetFileName() const { return m_name; }
    // The pane of kStripShowInPane, the command of kStripMenuCommand and kStripSetRating.
    int GetValue() const { return m_value; }
    void SetAnswer(intptr_t answer) { m_answer = answer; }
    intptr_t GetAnswer() const { return m_answer; }
    // kStripCategoriesMenu: the menu, now the strip's.
    void SetMenu(wxMenu* menu) { m_menu = menu; }
    wxMenu* GetMenu() const { return m_menu; }
    // kStripOrderChanged: the old row of each row now.
    void SetOrder(std::vector<int> order) { m_order = std::move(order); }
    const std::vector<int>& GetOrder() const { return m_order; }

private:
    int m_message;
    int m_row;
    std::wstring m_name;
    int m_value;
    intptr_t m_answer = 0;
    wxMenu* m_menu = nullptr;
    std::vector<int> m_order;
};
wxDECLARE_EVENT(EVT_STRIP_NOTIFY, CStripEvent);

// The decoder's result reaching the strip's window (the window's message WM_APP + 1).
inline constexpr int kThumbDecodedId = 0x8000 + 1;
wxDECLARE_EVENT(EVT_THUMB_DECODED, wxThreadEvent);

// Deletes the file items through the file-operation engine with the options' questions and
// trash (Shift: for good; Ctrl: no question, when the file goes to the trash); the engine's answer.
int DeleteFileItems(wxWindow* owner, const CDirRefTable& items, COptions* options, bool shift, bool ctrl);

// The drop target a view is for itself: every drag is answered with a copy, unless the view
// says otherwise. Counted as the desktop's targets are; the one that is part of a view lives as
// long as the view.
class CMyDropTargetImpl : public vyk::IDropTargetHandler {
public:
    int AddRef() { return ++m_references; }
    int Release() { return --m_references; }
    int GetReferenceCount() const { return m_references; }

    uint32_t OnDragEnter(wxWindow*, IDropDataSource*, uint32_t, wxPoint) override { return kDropEffectCopy; }
    uint32_t OnDragOver(wxWindow*, IDropDataSource*, uint32_t, wxPoint) override { return kDropEffectCopy; }
    bool OnDrop(wxWindow*, IDropDataSource*, uint32_t, wxPoint) override { return true; }
    int32_t OnDropEx(wxWindow*, IDropDataSource*, uint32_t, uint32_t, wxPoint) override { return -1; }
    void OnDragLeave(wxWindow*) override {}
    uint32_t OnDragScroll(wxWindow*, uint32_t, wxPoint) override { return 0; }

private:
    int m_references = 0;
};

// The strip's list: the thumbnail list in its thumbnail mode, one item per file.
class CAddFileView : public CThumbListView, public CMyDropTargetImpl {
public:
    explicit CAddFileView(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~CAddFileView() override;

    // The decoder the thumbnails are asked of (the pane's); none: nothing is decoded.
    void SetDecoder(CMyImageDecoder* decoder) { m_decoder = decoder; }
    // Where the decoder's results reach this window; cleared as the window goes.
    const std::shared_ptr<ThumbResultTarget>& GetResultTarget() const { return m_target; }
    const ImageInfoCache& GetCache() const { return m_cache; }
    // Decoded results come in by EVT_THUMB_DECODED; this files one (as that event does).
    void OnDecoded(std::unique_ptr<ImageInfo> result);
    // The item's cached thumbnail, or one decoded now on this thread at the size of its frame.
    CDIBPtr GetThumbnailNow(int index);

    // The window that hears the strip's notifications.
    void SetOwner(wxWindow* owner) { m_owner = owner; }
    // Gives file items for added paths and the items' dates.
    void SetDataManager(CDataManager* manager) { m_dataManager = manager; }
    // The file-operation and browser options; the application's key keeps "LastDirectory".
    void SetOptions(COptions* options, std::wstring appKey);
    // One row per item, in the items' order; every row unticked. Starts the thumbnails.
    void SetEntries(const CDirRefTable& items);
    // Adds the strip files of `paths` not listed yet (the same file under another name is the
    // same), at the end for -1, else each before the one added before it; the owner hears of
    // each row added. Selects and shows them with `select`.
    int AddFiles(const std::vector<std::wstring>& paths, bool select, int position);
    // Every row goes (the owner refills the list).
    void DeleteAllItems();
    // The folder's strip files in place of the rows, hidden ones with `SetIncludeHidden`.
    int ShowFolder(const std::wstring& folder);
    void SetIncludeHidden(bool on) { m_includeHidden = on; }
    const std::wstring& GetFolderPath() const { return m_folderPath; }

    // What the cells show of their items (the name, the lines of size, date, dimensions and type,
    // the metadata caption): the owner's display group. Texts are made again when it changes.
    using DisplayGroup = CCompareOptions::InfoBlock;
    void SetDisplayGroup(const DisplayGroup& group);
    const DisplayGroup& GetDisplayGroup() const { return m_displayGroup; }
    // The owner makes a row's lines under its name for the group, in the order they are shown;
    // without it the cells show the name alone.
    using RowTexts = std::function<std::vector<std::wstring>(int row, const DisplayGroup& group)>;
    void SetRowTexts(RowTexts texts);
    // The lines under a row's picture: size, date, dimensions and type as the group shows them.
    const std::vector<std::wstring>& GetRowLines(int row);
    int GetRowCount() const { return int(m_rows.size()); }
    const std::wstring& GetRowName(int row) const;

    // The row's record, null for none; its file (empty for none); the first row showing `path`
    // exactly, or -1.
    AddFileEntry* GetEntry(int row) { return m_files.At(row); }
    std::wstring GetItemWorkingPath(int row) const;
    int FindItemByPath(const std::wstring& path) const { return m_files.FindByPath(path); }
    // The detail column's text (1-4) of the row, worked out once.
    std::wstring GetColumnText(int row, int column);

    // The marks (the ticks) are the entries' flag. Clearing the mark of a modified item asks
    // whether to save it over its base file first: Yes saves (a failed save keeps the mark), No
    // discards the working copy, Cancel changes nothing. False when the mark is not as asked.
    bool IsItemTicked(int row) const;
    bool SetItemTicked(int row, bool on, bool redraw);
    // Context menu's Mark and Unmark: every selected row, then the whole list is redrawn.
    void MarkSelected(bool on);
    void InvalidateMarkBox(int row);
    // Modified: the row shows another file (its working copy) than the one it was added as.
    bool IsItemModified(int row) const;
    bool HasModifiedItems() const;
    // Writes the row's working file over its base file in the base file's format, through the
    // save-as operation; the row stays modified. False when nothing was written.
    bool SaveItem(int row);
    // The selection mark's row (context menu's Save).
    void SaveSelectionMarkItem();
    // Every modified row (kind 0) or every marked row (kind 1).
    void SaveItems(int kind);
    // The working copy goes (when the program made it) and the row shows its base file again.
    void DiscardChanges(int row);
    void DiscardSelected();
    // Points the row at `path`: with `keepBase` only its working path changes (the row is then
    // modified when the path differs from its base), otherwise both. False, the row unchanged,
    // when there is no such file.
    bool ReloadItem(int row, const std::wstring& path, bool keepBase);
    // Context menu's Clear List: asks first when a row is modified (Yes saves them); every row goes,
    // the owner hearing of each. False when cancelled.
    bool ClearList();
    using CIconGrid::SelectItem;
    // Selects the row beside the others and makes it the focused one.
    void SelectItem(int row);
    void SelectAll();
    // Takes the row out without telling the owner (the owner removed its item itself).
    void RemoveRow(int row);
    // Deletes the selected rows, telling the owner of each (`notify`), and selects the row at the
    // last removed place.
    void RemoveSelectedItems(bool notify);
    // The selected rows' files go through the file-operation engine (its questions and the
    // trash as the options say; Shift deletes for good, Ctrl spares the question); the rows
    // whose files are gone afterwards leave the strip. False when nothing was deleted.
    bool DeleteSelectedFiles(bool shift = false, bool ctrl = false);
    // The grid's neighbours: to the right else the next row's first, to the left else the row
    // above's last; -1 with fewer than two rows.
    int GetNextItemInGrid(int row) const;
    int GetPreviousItemInGrid(int row) const;
    int GetLastItemInGrid() const;
    // Whether something is selected and every selected row is a file or a folder.
    bool AreSelectedItemsFileSystem() const;
    // Ticks the row and tells the owner to finish.
    void FinishWith(int row);
    // A double click or Return on the row: every tick goes, the row is ticked and the owner finishes.
    void ChooseItem(int row);
    void TickAll(bool on);
    void InvertTicks();
    // The context menu of `row` as a right click builds it (the owner's sub-menu inserted).
    std::unique_ptr<wxMenu> BuildContextMenu(int row);
    // What the menu's enabling looks at.
    StripMenuState MenuState() const;
    void RunMenuCommand(int command, int row);
    // The selection-mark row's file first, then the other rows' files, folders left out: what
    // "Open in Viewer" shows.
    std::vector<std::wstring> ViewerFiles() const;
    // Opens the small viewer on them; the comparison window waits while it is open.
    void OpenInViewer();
    // The open dialog at "LastDirectory" (else the pictures folder); adds what is chosen at the
    // end and keeps its folder.
    void BrowseAndAddFiles();
    // The folder the dialog opens at.
    std::wstring LastDirectory() const;
    // The info tip of a row: its file, then with a thumbnail its size, its picture and its date.
    std::wstring GetInfoTip(int row);
    // The owner's menu switch: no context menu at all.
    void SetContextMenuOff(bool off) { m_contextMenuOff = off; }
    void SetMenuVariant(int variant) { m_menuVariant = variant; }

    // Sorting by a detail column (0-4): the same column again reverses it.
    void SortByColumn(int column);
    int GetSort() const { return m_sort; }
    // The details mode shows the five columns under a header, the sorted one with its arrow.
    void SetViewMode(int mode) override;
    void UpdateSortHeader();

    // Dragging: the item before which the drag puts the dragged rows (-1 after the last), or
    // nothing inside the dead zone of the press; the marker follows, and a drop now is accepted
    // when there is one.
    bool TrackInsertPoint(const wxPoint& point);
    // Shows the marker at the gap before `row` (-1: after the last), or takes it away.
    void DrawInsertMark(int row, bool erase);
    // The marker's rectangles while one is shown.
    const std::optional<InsertMark>& GetInsertMark() const { return m_mark; }
    int GetMarkerIndex() const { return m_markerIndex; }
    void SetPressPoint(const wxPoint& point) { m_press = point; }
    // Starts the drag of the first selected row.
    void OnBeginDrag();
    // Moves the dragged paths, in order, to the drop point in client coordinates; the owner
    // hears the new order. False when nothing moved.
    bool DropAt(const wxPoint& point, const std::vector<std::wstring>& paths);
    // The data object of the view's own drag while it runs.
    const DirEntriesDataObject* GetDragData() const { return m_dragData; }

    uint32_t OnDragEnter(wxWindow* window, IDropDataSource* data, uint32_t keys, wxPoint point) override;
    uint32_t OnDragOver(wxWindow* window, IDropDataSource* data, uint32_t keys, wxPoint point) override;
    bool OnDrop(wxWindow* window, IDropDataSource* data, uint32_t effect, wxPoint point) override;
    void OnDragLeave(wxWindow* window) override;

    // The mark box (the tick) of an item in client coordinates.
    wxRect TickBoxRect(int row) const;
    // The strip's thumbnails: the image area and its border.
    static constexpr int kThumbWidth = 100, kThumbHeight = 80, kThumbBorder = 8;

    // The row's thumbnail in the cache (null while none is decoded).
    CDIBPtr GetThumbnail(int index, int) const;

    int GetItemInfo(ThumbItemInfo* info) override;
    std::wstring GetItemText(int item) const override;
    int GetItemIcon(int item, bool large) const override;
    int ApplyDisplaySettings(const ThumbDisplaySettings* settings) override;

protected:
    bool OnItemClick(int item, const wxPoint& point, bool right) override;
    void OnItemDoubleClick(int item, const wxPoint& point) override;
    void DrawOverlay(wxDC& dc) override;
    void DrawItem(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused) override;
    bool DrawHeaderItem(wxDC& dc, const wxRect& rect, int column, bool hot, bool pressed) override;
    void HeaderColumnClicked(int column) override;

private:
    struct Row {
        std::wstring name;
        DirEntryRefCountPtr entry;
        bool textsKnown = false;
        std::vector<std::wstring> lines;
        std::wstring date, type, caption;
    };
    // Forgets every row's texts and sizes the cells again.
    void RebuildTexts();
    Row& Texts(int row);
    // The one text of the row that `pick` switches on in the owner's group, empty for none.
    std::wstring OneText(int row, int DisplayGroup::*pick);
    // Asks the decoder for the row's thumbnail, once while it is in flight.
    void RequestThumbnail(int row, const ThumbItemInfo& info);
    intptr_t Ask(int message, int row, int value = 0);
    void OnKey(wxKeyEvent& event);
    void OnMotion(wxMouseEvent& event);
    void ItemsChanged();
    const std::wstring& RowPath(int row) const;
    // The rows and the owner in the order (old rows) given.
    void ApplyOrder(const std::vector<int>& order);
    // Takes the row out of the rows, the records and the cache; its working copy goes with it.
    void EraseRow(int row);
    // Writes where a paint showed the row's mark box, when it moved (the test event log).
    void ReportMarkBox(int row);
    // Every row's working copy goes (the rows are about to).
    void DropWorkingCopies();
    // The base file's format: the cached thumbnail's source's, else the file's own; 0 for none.
    uint32_t BaseFormat(int row);
    StripGrid Grid() const;
    AddFileDetailSource DetailSource() const;
    // The file item's date as a local file time; false for none.
    bool ItemDate(int row, FILETIME& time) const;
    // Whether the drag is the view's own.
    bool IsOwnDrag() const;

    wxWindow* m_owner = nullptr;
    std::vector<Row> m_rows;
    AddFileList m_files;
    DisplayGroup m_displayGroup{{}, 1, 0, 0, 0, 0, 0, 1};
    RowTexts m_rowTexts;
    CMyImageDecoder* m_decoder = nullptr;
    ImageInfoCache m_cache;
    std::shared_ptr<ThumbResultTarget> m_target;
    CDataManager* m_dataManager = nullptr;
    COptions* m_options = nullptr;
    std::wstring m_appKey;
    std::wstring m_folderPath;
    int m_sort = 1;
    bool m_includeHidden = false;
    int m_menuVariant = 0;
    bool m_contextMenuOff = false;
    // The drag.
    CMyDropTarget m_dropTarget;
    DirEntriesDataObject* m_dragData = nullptr;
    bool m_dropAccepted = false;
    int m_insertIndex = -1, m_markerIndex = -1;
    wxPoint m_press{0, 0};
    std::optional<InsertMark> m_mark;
    int m_tipRow = -1;
    // From a right click until its menu has closed no info tip comes up (see OnItemClick).
    bool m_menuPending = false;
    std::vector<wxPoint> m_boxesShown;
};

// The bar of four buttons under the strip: mark all, unmark all, OK (the owner finishes) and
// Cancel (the owner closes). It and the pane go by their names ("ImageSelectionMenu",
// "ThumbnailPane"): window ids of 32767 and above are the toolkit's. The bar routes its buttons'
// commands itself and greys none of them.
class CImageSelectionMenu : public CLumvueStatusBar {
public:
    CImageSelectionMenu(wxWindow* parent, CThumbnailViewBCGP* pane);
    // The scheme's pane gradient (the buttons' face), text, background (the bar's), line (the
    // buttons' shadow) and hot colour (their highlight).
    void SetColors(COLORREF gradient, COLORREF text, COLORREF background, COLORREF other, COLORREF hot);
    CVykButtonST* GetButton(int command) const;
    // Places the buttons for the client size.
    void LayOutButtons();

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnCommand(wxCommandEvent& event);

    CThumbnailViewBCGP* m_pane;
    std::vector<CVykButtonST*> m_buttons;
    // The text widths of buttons 1 and 2.
    int m_textWidth[2] = {0, 0};
};

// The pane's settings of the strip, applied as the pane is made.
struct ThumbPaneSettings {
    int thumbWidth = 75, thumbHeight = 75, border = 10;
    int includeHidden = 0, menuVariant = 0;
    int singleSelection = 0;
    int contextMenuOff = 0, marksHidden = 0;
};

// The docking thumbnail pane: the strip inside a one-pixel frame, and the decoder of its
// thumbnails. The strip's finish is posted on to the owner, its removed rows and its "show in
// a place" are sent on; the rest of what the strip says reaches the owner as it is.
class CThumbnailViewBCGP : public wxPanel {
public:
    static constexpr int kViewId = 104;
    explicit CThumbnailViewBCGP(wxWindow* parent);
    ~CThumbnailViewBCGP() override;
    // The window that hears the strip, and that waits while the strip's viewer is open.
    void SetOwner(wxWindow* owner);
    wxWindow* GetOwner() const { return m_owner; }
    CAddFileView* GetList() const { return m_list; }
    const ThumbPaneSettings& GetSettings() const { return m_settings; }
    // The strip covers the pane inside its frame.
    void AdjustLayout();
    // Selection bar's OK: the owner finishes after the current message.
    void PostFinish();
    // Selection bar's Cancel: the owner closes once the button's handler has returned.
    void CloseOwner();

private:
    void OnNotify(CStripEvent& event);
    void OnPaint(wxPaintEvent& event);

    std::unique_ptr<CMyImageDecoder> m_decoder;
    CAddFileView* m_list = nullptr;
    wxWindow* m_owner = nullptr;
    ThumbPaneSettings m_settings;
};
