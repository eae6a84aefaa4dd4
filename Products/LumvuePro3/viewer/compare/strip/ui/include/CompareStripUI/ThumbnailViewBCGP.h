// The thumbnail strip that a window docks to let the user keep some of its pictures: one framed
// thumbnail per item with its name, its lines, its rating and its mark box (the tick), the
// selection bar of four buttons under it, and the notifications the strip sends to its owner
// window (`CStripEvent`, numbered as the owner's messages are). Thumbnails are decoded by the
// pane's background decoder into the strip's cache, never on the interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/panel.h>

#include "CompareStrip/ThumbnailDecoder.h"
#include "CompareStripUI/ThumbListView.h"
#include "Data/DirRefTable.h"
#include "Options/CompareOptions.h"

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

// The decoder's result reaching the strip's window (the window's message WM_APP + 1).
inline constexpr int kThumbDecodedId = 0x8000 + 1;
wxDECLARE_EVENT(EVT_THUMB_DECODED, wxThreadEvent);

// The strip's list: the thumbnail list in its thumbnail mode, one item per file.
class CAddFileView : public CThumbListView {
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
    // The lines under a row's picture: size, date, dimensions and type as the group shows them.
    const std::vector<std::wstring>& GetRowLines(int row);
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

private:
    struct Row {
        std::wstring path, name;
        DirEntryRefCountPtr entry;
        bool ticked = false;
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
    void ItemsChanged();

    wxWindow* m_owner = nullptr;
    std::vector<Row> m_rows;
    DisplayGroup m_displayGroup{{}, 1, 0, 0, 0, 0, 0, 1};
    RowTexts m_rowTexts;
    CMyImageDecoder* m_decoder = nullptr;
    ImageInfoCache m_cache;
    std::shared_ptr<ThumbResultTarget> m_target;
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

// The docking thumbnail pane: the strip filling it, and the decoder of its thumbnails.
class CThumbnailViewBCGP : public wxPanel {
public:
    explicit CThumbnailViewBCGP(wxWindow* parent);
    ~CThumbnailViewBCGP() override;
    void SetOwner(wxWindow* owner) { m_list->SetOwner(owner); }
    CAddFileView* GetList() const { return m_list; }

private:
    std::unique_ptr<CMyImageDecoder> m_decoder;
    CAddFileView* m_list;
};
