// The report list of the batch pages: an owner-drawn body under a CXHeaderCtrl, each cell drawn
// from its record (colours, bold, image, check box, choice cell, progress bar) and carrying a tool
// tip. The rules and the choice edit live in CXListModel, which this window is; it repaints the
// cells the model names, runs the edit's timers and sends the parent CControlEvents
// WM_XLISTCTRL_CHECKBOX_CLICKED and WM_XLISTCTRL_COMBO_SELECTION (first row, second column).
#pragma once

#include "Controls/xlist/XListModel.h"

#include <memory>
#include <unordered_map>
#include <wx/imaglist.h>
#include <wx/timer.h>
#include <wx/vscroll.h>
#include <wx/window.h>

class CXHeaderCtrl;
class CXComboList;

class CXListCtrl : public wxWindow, public CXListModel {
public:
    static constexpr int kScrollBarWidth = 11;

    CXListCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);
    ~CXListCtrl() override;

    CXHeaderCtrl* GetHeaderCtrl() const { return m_header; }
    wxWindow* GetBody() const;
    // The small images cells draw (not owned).
    void SetImageList(wxImageList* images) { m_images = images, Refresh(); }
    // The text of a list with no rows.
    static const wchar_t* EmptyText() { return L"There are no items to show in this view."; }

    // Draws the header and every row of the body at the given size, as on screen.
    void DrawList(wxDC& dc, const wxSize& size, bool focused);
    // Draws one cell (body coordinates).
    void DrawCell(wxDC& dc, int row, int column, const wxRect& rect, bool focused);

    // The pop-up list's reports.
    void OnListReturn();
    void OnListEscape();
    void OnListKeyDown();
    void OnListDismissed();
    CXComboList* GetComboList() const { return m_popup; }

    // A 1-pixel-thinner sunken box with the seven-stroke mark; the header draws its images with it.
    static void DrawCheckBox(wxDC& dc, const wxRect& box, bool checked, const wxColour& mark, const wxColour& shadow,
                             const wxColour& light, const wxColour& window);

protected:
    void CellChanged(int row, int column) override;
    void HeaderChanged() override;

private:
    class Body;
    void Click(int x, int y);
    void OpenList();
    void CloseList();
    void SyncTimers();
    void OnTimer(int id);
    bool HasListFocus() const;
    void Notify(int message, int row, int column);
    void ReadColours();
    // One line in a cell; a clip rectangle cuts it (empty: the cell, only when it does not fit).
    void DrawCellText(wxDC& dc, const std::wstring& text, const wxRect& rect, XListAlign align, bool bold,
                      const wxRect& clipTo = wxRect());

    CXHeaderCtrl* m_header;
    Body* m_body;
    wxImageList* m_images = nullptr;
    CXComboList* m_popup = nullptr;
    std::unique_ptr<wxTimer> m_timers[5];
    wxFont m_listFont;
    int m_tipId = -1;
    struct {
        wxColour shadow, face, grayText, highlight, highlightText, window, windowText, light;
    } m_colours;
    wxFont m_fonts[2];  // normal and bold
    std::unordered_map<std::wstring, wxSize> m_textSizes[2];
};
