// The property grid of the properties pane, the comparison's properties panel and the acquire
// wizard: owner-drawn rows of one or three lines with collapsible group headers, a draggable
// splitter between label and value column, tooltips for cut text and a copy menu. The scroll
// unit is one line (row height + 1), so a three-line row is three units. Row arithmetic lives
// in Properties/PropertyListLayout.h; this window draws and routes events.
#pragma once

#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/vscroll.h>

#include "ControlsUI/ButtonST.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Properties/PropertyListLayout.h"

class CDataManager;
class CPropertyComboBox;
class CPropertyDateTime;
class CPropertyEdit;
class CPropertyMultiValueEditCtrl;
class COptions;
class IBrowser;
class MetadataValue;

namespace lumvue {

// The "..." button right of a multi-valued row; it keeps the field index it serves.
class CListButton : public CVykButtonST {
public:
    // Clicked only: the keys stay with the list.
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }
    // Where the list last placed it (its client coordinates) and whether it showed it there, kept
    // while the list paints, for lists that draw over the button's row.
    RECT m_rect{};
    int32_t m_shown = 0;
    int32_t m_fieldIndex = -1;
};

class CPropertyList : public wxVScrolledWindow {
public:
    static constexpr int kContextMenu = 10415;
    static constexpr int kCopyValueCommand = 10380;
    static constexpr int kCopyAllCommand = 10381;
    static constexpr int kFirstListButtonID = 105;
    static constexpr int kMaxListButtons = 3;

    // `frame` may be null: header states and widths are then neither read nor saved.
    CPropertyList(bool custom, IBrowser* frame, bool summary, int group, const std::vector<int32_t>* listButtonFields,
                  bool multiValueEditor);
    // A list with no frame, group -1, no list buttons and no multi-value editor.
    static CPropertyList* CreateObject() { return new CPropertyList(false, nullptr, false, -1, nullptr, false); }
    ~CPropertyList() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    // The list keeps the keyboard focus itself, as a list box does, whatever children it has
    // (its buttons and hidden editors would otherwise take or refuse it).
    void SetFocus() override { SetFocusIgnoringChildren(); }
    bool AcceptsFocus() const override { return true; }
    void SetCanFocus(bool) override { wxVScrolledWindow::SetCanFocus(true); }

    // The rows; the list owns every row added. Call Refresh after changing them.
    CPropertyItemArray* m_items;

    // Applies header states, measures labels (unless the width is fixed), counts lines,
    // updates the scroll range, hides buttons without rows and repaints.
    // (It hides the window's Refresh on purpose: the toolkit's own repaints go to wxWindow's.)
    void Refresh();
    void Repaint() { wxVScrolledWindow::Refresh(false); }
    void SetDirEntry(const DirEntryRefCountPtr& item) { m_currentFile = item; }
    const DirEntryRefCountPtr& GetDirEntry() const { return m_currentFile; }
    void ReloadHeaderStates();
    int GetLinePitch() const { return m_rowHeight + 1; }
    int GetRowHeight() const { return m_rowHeight; }
    int GetLabelWidth() const { return m_labelWidth; }
    void SetLabelWidth(int width) { m_labelWidth = width, m_widestLabel = 0; }
    bool IsWidthFixed() const { return m_widthFixed; }
    int GetSelectedIndex() const { return m_selected; }
    int GetTotalLines() const { return m_totalLines; }
    int GetScrollLine() const { return int(GetVisibleRowsBegin()); }
    // Opens the in-place editor of the selected row when it is editable.
    virtual void BeginEdit();
    // Commits an open editor; the pages call it before they refill the rows.
    void EndEdit();
    // The editor's close: with a commit, its content is written into the current file.
    virtual void OnEditDone(bool commit);
    // The "..." button of the field: the value picker for the current file.
    virtual void OpenValuePicker(int32_t fieldIndex);
    // The editor shown now; null when none is.
    wxWindow* GetOpenEditor() const;
    CPropertyEdit* GetTextEditor() const { return m_edit; }
    CPropertyMultiValueEditCtrl* GetMultiValueEditor() const { return m_multiEdit; }
    CPropertyComboBox* GetComboEditor() const { return m_combo; }
    CPropertyDateTime* GetDateEditor() const { return m_date; }
    // Scrolls two lines per event, against the wheel's direction, whatever its delta.
    bool OnMouseWheel(int delta);

    void SelectItem(int index);
    // A header row flips and its state is stored (and saved with a frame); false for other rows.
    bool ToggleHeader(CPropertyListItem* item);
    void CopySelectedValue();
    void CopyAllProperties();
    void ApplyButtonColors();
    CListButton* GetListButton(int index) const {
        return index >= 0 && index < int(m_buttons.size()) ? m_buttons[size_t(index)] : nullptr;
    }
    // The tooltip text for a client point: the label or value when it is wider than its cell
    // minus 5 px, else empty.
    wxString ToolTipAt(const wxPoint& point);

    // The last paint's buffer: the client area, never the document.
    const wxBitmap& GetPaintBuffer() const { return m_buffer; }
    // Draws the document lines [top, top + height) into `dc` at `dc`'s origin: what one paint
    // gives for a scroll offset of `top`.
    void PaintDocument(wxDC& dc, int top, int height, int width);

protected:
    // Shows the menu at the client point and answers the chosen command (0: none).
    virtual int TrackContextMenu(wxMenu& menu, const wxPoint& point);
    virtual void ShowMessage(const wxString& text);
    // Asks about separators in the field's values before it is edited; 1 when the edit may go on.
    virtual int32_t CheckSeparators(int32_t fieldIndex, bool& pairChanged);
    // Draws over a row just drawn at `rect` (document coordinates), before its separator line.
    virtual void PaintOverRow(wxDC&, const CPropertyListItem&, const RECT&) {}
    IBrowser* GetFrame() const { return m_frame; }
    CDataManager* GetDataManager() const;
    CPropertyListItem* SelectedRow() const;
    void OpenTextEditor(CPropertyListItem& row, const wxString& text);
    const wxFont& GetListFont() const { return m_font; }

private:
    wxCoord OnGetRowHeight(size_t) const override { return GetLinePitch(); }
    void OnPaint(wxPaintEvent&);
    void OnSize(wxSizeEvent&);
    void OnLeftDown(wxMouseEvent&);
    void OnLeftUp(wxMouseEvent&);
    void OnLeftDoubleClick(wxMouseEvent&);
    void OnRightDown(wxMouseEvent&);
    void OnMotion(wxMouseEvent&);
    void OnContextMenu(wxContextMenuEvent&);
    void OnKeyDown(wxKeyEvent&);
    void OnWheel(wxMouseEvent&);
    void UpdateScrollBar();
    // The rows' cells as the next paint places them, so that hits are right before it runs.
    void Relayout();
    void PlaceListButtons(int scrollOffset);
    void HideUnusedListButtons();
    void SaveGroupStates();
    int ScrollOffset() const { return GetLinePitch() * GetScrollLine(); }
    // Where an editor goes over the row's value cell.
    wxRect EditorPlace(const CPropertyListItem& row) const;
    // The row's value as the current file holds it now.
    void ReloadRowValue(CPropertyListItem& row);
    void NotifyFileChanged();

    std::unique_ptr<CPropertyItemArray> m_ownedItems;
    CPropertyEdit* m_edit = nullptr;
    CPropertyMultiValueEditCtrl* m_multiEdit = nullptr;
    CPropertyComboBox* m_combo = nullptr;
    CPropertyDateTime* m_date = nullptr;
    int m_labelWidth = 0;
    int m_widestLabel = 0;  // the measured widest label, for a width that is not fixed
    wxFont m_font, m_boldFont;
    int m_rowHeight = 16;
    int m_selected = 0;
    std::vector<CListButton*> m_buttons;
    int m_totalLines = 0;
    wxSize m_lastSize;
    DirEntryRefCountPtr m_currentFile;
    IBrowser* m_frame;
    bool m_dragging = false;
    int m_dragX = 0, m_dragY = 0;
    bool m_widthFixed = false;
    std::vector<GroupState> m_groupStates;
    std::vector<int32_t> m_listButtonFields;
    bool m_summary;
    int m_group;
    bool m_multiValueEditor;
    bool m_custom;
    wxBitmap m_buffer;
    // The header a click toggled and when: the second click of a double click leaves it.
    int m_lastToggled = -1;
    wxLongLong m_lastToggleTime = 0;
};

}  // namespace lumvue
