// The import dialog's list-and-box panel (21630), where it shows its file groups: the box (21625)
// of two choices, by day or by file type, above the list (21626), one row per group with its
// name, its count "(%d)" and a three-state check picture (none, all, some marked), all on the
// window colour. The panel only shows rows; what they mean is its parent's: every change of the
// box, every change of a row's picture and every cell the list draws are told upwards as
// notices, and the parent may colour the cell.
//
// The list tells every change of a row's picture, the panel's own included: whoever sets
// pictures guards against its own notices. Enter and Escape stay with the focused control, so
// that they neither close the panel nor the dialog around it.
//
// The list paints flicker-free: no background erase, and one paint of its whole client area into
// one buffer (CBufferMemDC) of the window colour, copied once. Its rows are drawn by the panel
// over the toolkit's report list, which keeps the scrolling, selection and hit tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/listbase.h>
#include <wx/panel.h>

class wxChoice;
class wxImageList;
class wxListCtrl;

// A row's check picture changed: the int is the row, the extra long the picture it had.
wxDECLARE_EVENT(IMPORT_GROUP_ITEM_CHANGED, wxCommandEvent);

// One cell about to be drawn: the int is the row, the extra long the column. A handler may set
// the cell's colours in Attr(); the drawing is the panel's.
class CListComboCellEvent : public wxCommandEvent {
public:
    CListComboCellEvent(wxEventType type, int id, wxItemAttr& attr) : wxCommandEvent(type, id), m_attr(&attr) {}
    wxItemAttr& Attr() const { return *m_attr; }
    wxEvent* Clone() const override { return new CListComboCellEvent(*this); }

private:
    wxItemAttr* m_attr;
};
wxDECLARE_EVENT(LIST_COMBO_CELL_DRAW, CListComboCellEvent);

class CListComboCtrl : public wxPanel {
public:
    static constexpr int kPanelId = 21630, kBoxId = 21625, kListId = 21626;
    static constexpr unsigned kNoneIcon = 338, kAllIcon = 314, kSomeIcon = 337;
    static constexpr unsigned kByDayText = 225, kByTypeText = 226;
    static constexpr int kWidth = 170;

    explicit CListComboCtrl(wxWindow* parent);
    ~CListComboCtrl() override;

    wxChoice* GetComboBox() const { return m_box; }
    wxListCtrl* GetListCtrl() const;
    // The box's choice as last told: 0 by day, 1 by type.
    int GetSelection() const { return m_selection; }

    void DeleteAllRows();
    // A row at the end with no picture yet.
    void AppendRow(const std::wstring& text, uint32_t param, int count);
    int GetRowCount() const { return int(m_rows.size()); }
    uint32_t GetRowParam(int row) const;
    std::wstring GetRowText(int row) const;
    // Column 1: "(%d)" of the row's count.
    std::wstring GetRowCountText(int row) const;
    // 0 before the row has a picture, else 1 none, 2 all, 3 some.
    int GetRowState(int row) const;
    // A changed picture is told (IMPORT_GROUP_ITEM_CHANGED) before this returns.
    void SetRowState(int row, int state);
    void SelectRow(int row);
    // What a click on the row's check picture does: all marked goes to none, anything else to all.
    void ClickRowCheck(int row);
    // The check picture's middle in the panel's parent's client area, for the programs' tests.
    wxPoint GetRowCheckPoint(int row) const;
    // The list's paints so far, for the tests of its buffering.
    int GetListPaintCount() const { return m_paints; }
    // The size of the buffer the last paint drew.
    wxSize GetLastPaintedArea() const { return m_painted; }

    // The counts' colour: RGB(0, 128, 0), lighter on a dark list.
    static wxColour CountColour(const wxColour& background);

private:
    class GroupList;
    struct Row {
        std::wstring text;
        uint32_t param;
        std::wstring count;
        int state;
    };
    void MakeStateImages();
    void SizeColumns();
    void PaintList();
    void FollowScheme();

    wxChoice* m_box = nullptr;
    GroupList* m_list = nullptr;
    std::unique_ptr<wxImageList> m_states;
    std::vector<Row> m_rows;
    int m_selection = 0;
    int m_paints = 0;
    wxSize m_painted;
};
