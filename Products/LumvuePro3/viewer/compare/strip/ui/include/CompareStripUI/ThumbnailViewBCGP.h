// The thumbnail strip that a window docks to let the user keep some of its pictures: one row per
// item with its thumbnail, name, rating and a tick box, the selection bar of four buttons under
// it, and the notifications the strip sends to its owner window (`CStripEvent`, numbered as the
// owner's messages are). Thumbnails are decoded on the strip's own worker, never on the
// interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/panel.h>

#include "Data/DirRefTable.h"
#include "ThumbnailUI/Thumbnail.h"
#include "ThumbnailUI/ThumbnailInterface.h"
#include "Options/CompareOptions.h"
#include "ViewerPanes/PageWorker.h"
#include "ViewerPanesUI/IconGrid.h"

class CDataManager;
class COptions;
class wxButton;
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

// The commands of the strip's context menu and of its selection bar.
inline constexpr int kStripShowInPaneCommand = 23083, kStripRemoveCommand = 23084;
inline constexpr int kSelectionTickAllCommand = 23078, kSelectionUntickAllCommand = 23079,
                     kSelectionInvertCommand = 23080, kSelectionFinishCommand = 23081;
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

private:
    int m_message;
    int m_row;
    std::wstring m_name;
    int m_value;
    intptr_t m_answer = 0;
    wxMenu* m_menu = nullptr;
};
wxDECLARE_EVENT(EVT_STRIP_NOTIFY, CStripEvent);

// The strip's list: the grouping list used ungrouped, one cell per item.
class CAddFileView : public CIconGrid, public CPlainThumbnailOwner {
public:
    explicit CAddFileView(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~CAddFileView() override;

    // The window that hears the strip's notifications.
    void SetOwner(wxWindow* owner) { m_owner = owner; }
    // One row per item, in the items' order; every row unticked. Starts the thumbnails.
    void SetItems(const CDirRefTable& items);
    // What the cells show of their items (the name, the lines of size, date, dimensions and type,
    // the metadata caption): the owner's display group. Texts are made again when it changes.
    using DisplayGroup = CCompareOptions::InfoBlock;
    void SetDisplayGroup(const DisplayGroup& group);
    const DisplayGroup& GetDisplayGroup() const { return m_displayGroup; }
    // The owner makes a row's lines under its name for the group, in the order they are shown;
    // without it the cells show the name alone.
    using RowTexts = std::function<std::vector<std::wstring>(int row, const DisplayGroup& group)>;
    void SetRowTexts(RowTexts texts);
    // The lines under a row's name, each cut to the cell's width by words.
    const std::vector<std::wstring>& GetRowLines(int row);
    void SetGamma(double gamma);
    int GetRowCount() const { return int(m_rows.size()); }
    const std::wstring& GetRowName(int row) const;

    bool IsItemTicked(int row) const;
    void SetItemTicked(int row, bool on, bool redraw);
    using CIconGrid::SelectItem;
    // Selects the row beside the others and makes it the focused one.
    void SelectItem(int row);
    // Takes the row out without telling the owner (the owner removed its item itself).
    void RemoveRow(int row);
    // The first selected row, or -1.
    int GetSelectedItem() const { return GetFirstSelected(); }
    // Deletes the selected rows from the last to the first, telling the owner of each (`notify`).
    void RemoveSelectedItems(bool notify);
    // The row to the right, else the first of the next line; -1 with fewer than two rows.
    int GetNextIndex(int row) const;
    // The row to the left, else the last of the line above; -1 with fewer than two rows.
    int GetPreviousIndex(int row) const;
    // Ticks the row and tells the owner to finish.
    void FinishWith(int row);
    void TickAll(bool on);
    void InvertTicks();
    // The context menu of `row` as a right click builds it (the owner's categories inserted).
    std::unique_ptr<wxMenu> BuildContextMenu(int row);
    void RunMenuCommand(int command, int row);
    // The files of the selected rows, folders left out: what "Open in Viewer" shows.
    std::vector<std::wstring> SelectedFiles() const;

    // The tick box of a cell in client coordinates.
    wxRect TickBoxRect(int row) const;
    static constexpr int kCellWidth = 116, kCellHeight = 136, kThumbSize = 90, kMostTextLines = 6;

    // CPlainThumbnailOwner
    CDIBPtr GetThumbnail(int index, int) override { return m_worker.GetThumbnail(index).GetDIB(); }

protected:
    void DrawItem(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused) override;
    bool OnItemClick(int item, const wxPoint& point, bool right) override;
    void OnItemDoubleClick(int item, const wxPoint& point) override;

private:
    struct Row {
        std::wstring path, name;
        bool ticked = false;
        bool textsKnown = false;
        std::vector<std::wstring> lines;  // wrapped to the cell's width
    };
    // Forgets every row's lines and sizes the cells for the tallest.
    void RebuildTexts();
    std::vector<std::wstring> WrapToCell(const std::wstring& text) const;
    // Where the group's lines start in a cell.
    int TextsTop();
    class FileDecoder;
    intptr_t Ask(int message, int row, int value = 0);
    void OnKey(wxKeyEvent& event);
    void StartThumbnails();
    int ColumnCount() const;

    wxWindow* m_owner = nullptr;
    std::vector<Row> m_rows;
    DisplayGroup m_displayGroup{{}, 1, 0, 0, 0, 0, 0, 1};
    RowTexts m_rowTexts;
    int m_textLines = 0;  // the lines the cells have room for
    CThumbnail m_renderer;
    std::unique_ptr<FileDecoder> m_decoder;
    CPageWorker m_worker;
};

// The bar of four buttons under the strip: tick all, untick all, invert and finish. It and the
// pane go by their names ("ImageSelectionMenu", "ThumbnailPane"): window ids of 32767 and above
// are the toolkit's.
class CImageSelectionMenu : public wxPanel {
public:
    CImageSelectionMenu(wxWindow* parent, CAddFileView* strip);
    // The scheme's pane gradient, text, background, a fourth colour and the hot colour.
    void SetColors(COLORREF gradient, COLORREF text, COLORREF background, COLORREF other, COLORREF hot);
    wxButton* GetButton(int command) const;

private:
    CAddFileView* m_strip;
    std::vector<wxButton*> m_buttons;
};

// The docking thumbnail pane: the strip filling it.
class CThumbnailViewBCGP : public wxPanel {
public:
    explicit CThumbnailViewBCGP(wxWindow* parent);
    void SetOwner(wxWindow* owner) { m_list->SetOwner(owner); }
    CAddFileView* GetList() const { return m_list; }

private:
    CAddFileView* m_list;
};
