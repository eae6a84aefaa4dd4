// The import dialog's file-group panel (21630): the grouping box (21625, by day or by file type)
// above the group list (21626), one row per group with its name, its count "(%d)" drawn green
// and a three-state check picture (none, all, some marked). The panel only shows rows and says
// when a row's check picture changed; the dialog's group view decides what that means.
//
// The list tells every change of a row's picture, the panel's own included, as the list control
// of the list-and-box panel does: whoever sets pictures guards against its own notices.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/colour.h>
#include <wx/panel.h>

class wxChoice;
class wxImageList;
class wxListCtrl;

// A row's check picture changed: the int is the row, the extra long the picture it had.
wxDECLARE_EVENT(IMPORT_GROUP_ITEM_CHANGED, wxCommandEvent);

class CImportGroupPanel : public wxPanel {
public:
    static constexpr int kPanelId = 21630, kBoxId = 21625, kListId = 21626;
    static constexpr unsigned kNoneIcon = 338, kAllIcon = 314, kSomeIcon = 337;
    static constexpr unsigned kByDayText = 225, kByTypeText = 226;
    static constexpr int kWidth = 170;

    explicit CImportGroupPanel(wxWindow* parent);
    ~CImportGroupPanel() override;

    wxChoice* GetBox() const { return m_box; }
    wxListCtrl* GetList() const;
    // The grouping chosen in the box: 0 by day, 1 by type.
    int GetGrouping() const;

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

    wxChoice* m_box = nullptr;
    GroupList* m_list = nullptr;
    std::unique_ptr<wxImageList> m_states;
    std::vector<Row> m_rows;
};
