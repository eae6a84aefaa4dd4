// The criteria list: drawing, hot text, in-place editors and value dialogs.
#include "BrowserSearchUI/SearchAdvancedListView.h"

#include <algorithm>

#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "BrowserNavigationUI/MultiSelectionDlg.h"
#include "BrowserSearchUI/SearchValueDialogs.h"
#include "Catalog/records/EntityRecords.h"
#include "Chrome/UiColorScheme.h"
#include "Data/AssetStore.h"
#include "Data/CatalogSeam.h"
#include "Data/DataManager.h"
#include "Foundation/ResourceModule.h"

namespace {

enum { kListBack = 52, kListText = 53, kSelectionText = 54, kSelectionBack = 55 };

// A COLORREF packs the three channels into one number, so they are taken apart here for wxColour.
wxColour Entry(int entry) {
    const COLORREF c = GetUiColorEntry(entry);
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

// RECT stores edges while wxRect stores a size, and the offset moves a row-relative part into the
// window: {20, 3, 60, 16} with dx 0 and dy 38 becomes x 20, y 41, width 40, height 13.
wxRect ToRect(const RECT& r, int dx, int dy) { return wxRect(r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top); }

constexpr int kIconSize = 16;

}  // namespace

// The in-place editors are not made here. Until CreateChildren() has run, m_combo is null, so
// CloseEditors() returns at once and OpenEditor() opens nothing.
CSearchAdvancedListView::CSearchAdvancedListView(wxWindow* parent, wxWindowID id, CSearchAdvancedModel& model,
                                                 CDataManager* database)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, wxLB_MULTIPLE | wxBORDER_THEME), m_model(model),
      m_database(database), m_hand(wxCURSOR_HAND) {
    // The layout measures text through this window and turns a chosen entry ID into its text with
    // the function below, which ignores the first argument. Without a database, a store or a
    // matching record the text is empty.
    m_layout = std::make_unique<CriterionRowLayout>(static_cast<const ICriterionTextMeasure&>(*this), CriterionRowTexts::Load(),
                                                    [this](int64_t, uint32_t entry) -> std::wstring {
        CAssetStore* store = m_database ? m_database->GetAssetStore() : nullptr;
        CDBLookupListItemRec item;
        if (!store || store->GetLookupListItemInfo(entry, item) != kCatalogCreated) return {};
        return item.Value;
    });
    // ValueDialog() reaches the entry dialog through this member and takes a true answer as a
    // changed criterion, so anything put in its place must return false on cancel.
    chooseEntries = [this](CListSearchProperty& list) {
        CMultiSelectionDlg dialog(m_database, int32_t(list.GetListID()), 0, list.GetChosen(), this);
        return dialog.ShowModal() == wxID_OK;
    };
    // A font set on the window itself: the default one is looked up from the theme on every call.
    SetFont(GetFont());
    ApplyColours();
    Bind(wxEVT_MOTION, &CSearchAdvancedListView::OnMotion, this);
    // Another width wraps the rows anew: their heights are measured again.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // The base class still needs the event for its own scrolling and layout.
        event.Skip();
        // A change in height alone wraps nothing differently, so only a new width has the rows
        // measured again.
        if (event.GetSize().x != m_laidWidth) {
            m_laidWidth = event.GetSize().x;
            RefreshAll();
        }
    });
    Bind(wxEVT_LEAVE_WINDOW, &CSearchAdvancedListView::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &CSearchAdvancedListView::OnLeftDown, this);
    // wxWidgets expects a window that captures the mouse to handle this event. The capture is
    // already gone, so only the flag and the cursor are put back.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_hot = false; SetCursor(wxNullCursor); });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        ApplyColours();
        event.Skip();
    });
    // This event comes from the user's own selecting. Select() and DeselectAll() called from code
    // do not raise it, which is why OnLeftDown() updates the button itself.
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) {
        UpdateRemoveButton();
        event.Skip();
    });
    // m_edited points straight at a row of the model. If that row is about to go, its editor is
    // closed without applying, so no later focus loss can write to a removed row.
    m_model.beforeRemove = [this](CriterionRow& row) {
        if (&row == m_edited) CloseEditors(false);
    };
}

CSearchAdvancedListView::~CSearchAdvancedListView() {
    // The hook captures this window, so the model must not keep it once the window is gone. This
    // also means the model has to outlive the view.
    m_model.beforeRemove = nullptr;
    // A window must not be destroyed while it still holds the mouse capture, which it does
    // whenever a hot part is under the pointer.
    if (HasCapture()) ReleaseMouse();
}

void CSearchAdvancedListView::ApplyColours() {
    SetBackgroundColour(Entry(kListBack));
    SetForegroundColour(Entry(kListText));
    SetSelectionBackground(Entry(kSelectionBack));
    Refresh();
}

void CSearchAdvancedListView::CreateChildren() {
    // The combo stands for all the editors: once it exists a second call changes nothing.
    if (m_combo) return;
    // Zero means "not measured", so LineHeight() asks for the height of the current font again.
    m_charHeight = 0;
    m_hotFont = GetFont();
    m_hotFont.SetUnderlined(true);
    m_combo = new wxComboBox(this, kCombo, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
    m_combo->SetFont(GetFont());
    m_combo->Hide();
    m_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { CommitCombo(); });
    m_combo->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        // The check waits until the focus has settled. If the combo has it back by then, or a
        // selection has already been committed and the combo hidden, nothing is done.
        CallAfter([this] { if (m_combo->IsShown() && !m_combo->HasFocus()) CommitCombo(); });
    });
    // Index 0 edits the first value and index 1 the second. OpenEdit() and CommitEdit() index the
    // array with their bool in the same way.
    for (int i = 0; i < 2; ++i) {
        m_edits[i] = new wxTextCtrl(this, i ? kSecondEdit : kFirstEdit, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxTE_PROCESS_ENTER | wxBORDER_SIMPLE);
        m_edits[i]->SetFont(GetFont());
        m_edits[i]->Hide();
        m_edits[i]->Bind(wxEVT_KEY_DOWN, &CSearchAdvancedListView::OnEditKey, this);
        // Enter applies at once rather than through the focus loss, which a window without focus
        // (no window manager) never sees.
        m_edits[i]->Bind(wxEVT_TEXT_ENTER, [this, i](wxCommandEvent&) {
            // Committing hides the field first, so the focus loss caused by SetFocus() finds it
            // hidden and does not apply the value twice.
            CommitEdit(i == 1);
            SetFocus();
        });
        m_edits[i]->Bind(wxEVT_KILL_FOCUS, [this, i](wxFocusEvent& event) {
            event.Skip();
            // Leaving the field by a click or Tab applies the value just as Enter does.
            CommitEdit(i == 1);
        });
    }
}

void CSearchAdvancedListView::Reload() {
    // The rows may have been replaced since the editor opened, so a pending value is dropped
    // rather than written to a row that may be gone.
    CloseEditors(false);
    SetItemCount(m_model.RowCount());
    UpdateRemoveButton();
    Refresh();
}

// The button belongs to the parent and is looked up by its ID on each call. With no parent or no
// such button the call does nothing.
void CSearchAdvancedListView::UpdateRemoveButton() {
    if (wxWindow* remove = GetParent() ? GetParent()->FindWindow(kRemoveButton) : nullptr)
        remove->Enable(GetSelectedCount() > 0);
}

// The row layout calls this for its widths. Both branches have to measure with the window's font,
// or the parts would not match the drawn text; OnDrawItem() sets that font before it lends its
// device context.
SIZE CSearchAdvancedListView::Measure(const std::wstring& text) const {
    // While a row is drawn its own device context measures (a new one per text is slow).
    if (m_measureDc) {
        const wxSize size = m_measureDc->GetTextExtent(text);
        return SIZE{size.x, size.y};
    }
    wxClientDC dc(const_cast<CSearchAdvancedListView*>(this));
    dc.SetFont(GetFont());
    const wxSize size = dc.GetTextExtent(text);
    return SIZE{size.x, size.y};
}

int CSearchAdvancedListView::LineHeight() const {
    // Asked for many rows per paint: the font's height is measured once.
    if (m_charHeight == 0) m_charHeight = GetCharHeight();
    // The line holds the icon plus 2 pixels or the text plus 6, whichever is more: a text height
    // of 13 gives max(18, 19) = 19, a height of 10 gives 18.
    return std::max(kIconSize + 2, m_charHeight + 6);
}

// The number of lines is known only after the row is laid out for the current width, so the layout
// comes first. With a text height of 13, a row of three lines is 19 + 2 * 15 = 49 pixels high. An
// index past the model's rows counts as one line.
wxCoord CSearchAdvancedListView::OnMeasureItem(size_t n) const {
    // A row whose parts wrap is a line of the label's height taller for each line more.
    LayOutRow(n);
    const int lines = n < m_model.RowCount() ? m_model.Row(n).lines : 1;
    return LineHeight() + (lines - 1) * (m_charHeight + 2);
}

// Computes the part rectangles relative to the row's own top left corner; drawing, hit testing and
// the editors add the row's position later. With a text height of 13 the icon is {2, 1, 18, 17}
// and the label starts at x 20, between y 3 and 16, with no width yet.
void CSearchAdvancedListView::LayOutRow(size_t n) const {
    if (n >= m_model.RowCount()) return;
    // LineHeight() also fills m_charHeight, which the lines below use, so it has to be called
    // first.
    const int height = LineHeight();
    const int top = (height - m_charHeight) / 2;
    const RECT icon{2, (height - kIconSize) / 2, 2 + kIconSize, (height - kIconSize) / 2 + kIconSize};
    m_layout->Layout(m_model.Row(n), icon, RECT{icon.right + 2, top, icon.right + 2, top + m_charHeight},
                     GetClientSize().x - 2);
}

// Replaces the base drawing, which would fill a selected row over its whole width. Here the row
// keeps the list colour and OnDrawItem() highlights the label alone.
void CSearchAdvancedListView::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t) const {
    dc.SetBrush(wxBrush(Entry(kListBack)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

void CSearchAdvancedListView::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    if (n >= m_model.RowCount()) return;
    dc.SetFont(GetFont());
    // Lent to Measure() for this one layout only. The pointer is cleared straight after, because
    // the device context does not outlive the paint.
    m_measureDc = &dc;
    LayOutRow(n);
    m_measureDc = nullptr;
    CriterionRow& row = m_model.Row(n);
    const int dx = rect.x, dy = rect.y;
    // The row icon: a small framed sheet.
    const wxRect icon = ToRect(row.icon, dx, dy).Deflate(2);
    dc.SetPen(wxPen(Entry(kListText)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(icon);
    dc.DrawLine(icon.x + 3, icon.y + 4, icon.GetRight() - 2, icon.y + 4);
    dc.DrawLine(icon.x + 3, icon.y + 7, icon.GetRight() - 2, icon.y + 7);

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxRect label = ToRect(row.labelRect, dx, dy);
    // The highlight reaches 2 pixels past the label on both sides and leaves 1 pixel free at the
    // top and bottom of the row.
    if (IsSelected(n)) {
        dc.SetBrush(wxBrush(Entry(kSelectionBack)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(label.x - 2, rect.y + 1, label.width + 4, rect.height - 2);
        dc.SetTextForeground(Entry(kSelectionText));
    } else {
        dc.SetTextForeground(Entry(kListText));
    }
    dc.SetFont(GetFont());
    dc.DrawText(row.label, label.GetTopLeft());
    // The operator and the values lie outside the highlight, so they go back to the list's text
    // colour even in a selected row.
    dc.SetTextForeground(Entry(kListText));
    // Hot parts are underlined to show that a click opens an editor.
    const auto text = [&](const std::wstring& s, const RECT& r, bool hot) {
        dc.SetFont(hot ? m_hotFont : GetFont());
        dc.DrawText(s, ToRect(r, dx, dy).GetTopLeft());
    };
    text(row.operatorText, row.operatorRect, row.IsOperatorHot());
    text(row.firstText, row.first, row.IsFirstValueHot());
    // Only a "between" criterion has a second value; for the others those rectangles are not used.
    if (row.IsBetween()) {
        text(L" " + row.betweenText + L" ", row.between, false);
        text(row.secondText, row.second, true);
    }
}

wxRect CSearchAdvancedListView::PartRect(size_t n, const RECT& part) const {
    const wxRect item = GetItemRect(n);
    return ToRect(part, item.x, item.y);
}

// While a hot part is under the pointer the mouse is captured, so a move out of the window is
// still reported and can end the hot state. The early return keeps capture and release paired.
void CSearchAdvancedListView::SetHot(bool hot) {
    if (hot == m_hot) return;
    m_hot = hot;
    SetCursor(hot ? m_hand : wxNullCursor);
    if (hot && !HasCapture()) CaptureMouse();
    if (!hot && HasCapture()) ReleaseMouse();
}

void CSearchAdvancedListView::OnMotion(wxMouseEvent& event) {
    event.Skip();
    const wxPoint at = event.GetPosition();
    const int n = VirtualHitTest(at.y);
    bool hot = false;
    // With the mouse captured, positions outside the window arrive too, and VirtualHitTest() looks
    // at y alone. The client rectangle has to be tested as well.
    if (n != wxNOT_FOUND && GetClientRect().Contains(at) && size_t(n) < m_model.RowCount()) {
        const wxRect item = GetItemRect(n);
        hot = HotPartAt(m_model.Row(n), POINT{at.x - item.x, at.y - item.y}) != CriterionPart::None;
    }
    SetHot(hot);
}

void CSearchAdvancedListView::OnLeave(wxMouseEvent& event) {
    event.Skip();
    SetHot(false);
}

// A click on a hot part is handled here in full: the row is selected and its editor opened. Other
// clicks are skipped on to the base class for ordinary selection.
void CSearchAdvancedListView::OnLeftDown(wxMouseEvent& event) {
    const wxPoint at = event.GetPosition();
    const int n = VirtualHitTest(at.y);
    if (n == wxNOT_FOUND || size_t(n) >= m_model.RowCount() || !GetClientRect().Contains(at)) {
        SetHot(false);
        event.Skip();
        return;
    }
    const wxRect item = GetItemRect(n);
    const CriterionPart part = HotPartAt(m_model.Row(n), POINT{at.x - item.x, at.y - item.y});
    // The capture is released before an editor or a modal dialog opens, since those need the mouse
    // themselves.
    SetHot(false);
    if (part == CriterionPart::None) {
        event.Skip();
        return;
    }
    // The list allows several selected rows and Select() only adds one, so the others are cleared
    // first.
    DeselectAll();
    Select(n);
    UpdateRemoveButton();
    OpenEditor(size_t(n), part);
}

void CSearchAdvancedListView::OpenEditor(size_t n, CriterionPart part) {
    if (n >= m_model.RowCount()) return;
    // The previous editor is applied before the criterion is looked at, so EditorFor() judges the
    // committed state. It also clears m_edited, which is therefore set only afterwards.
    CloseEditors(true);
    CriterionRow& row = m_model.Row(n);
    CSearchProperty* criterion = row.criterion();
    if (!criterion || !m_combo) return;
    const CriterionEditor editor = EditorFor(*criterion, part);
    switch (editor) {
    case CriterionEditor::None: return;
    case CriterionEditor::OperatorCombo: {
        m_edited = &row;
        m_combo->Clear();
        int widest = 0;
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        for (int32_t oper : criterion->GetOperators()) {
            const wxString text = LoadResourceString(nullptr, criterion->GetOperatorTextID(oper));
            // The operator travels in the item's client pointer. CommitCombo() reads it back from
            // there and needs no link between list position and operator value.
            m_combo->Append(text, reinterpret_cast<void*>(intptr_t(oper)));
            if (oper == criterion->GetOperator()) m_combo->SetSelection(int(m_combo->GetCount()) - 1);
            widest = std::max(widest, dc.GetTextExtent(text).x);
        }
        const wxRect at = PartRect(n, row.operatorRect);
        // The control's height is added as room for the drop-down button: a widest text of 90 and
        // a height of 23 ask for 123 pixels. The width is capped at the client area, but never
        // falls below 40.
        const int width = std::min(widest + 10 + m_combo->GetBestSize().y, GetClientSize().x);
        m_combo->SetSize(at.x, at.y - (m_combo->GetBestSize().y - at.height) / 2, std::max(width, 40), -1);
        m_combo->Show();
        m_combo->SetFocus();
        return;
    }
    case CriterionEditor::FirstEdit:
    case CriterionEditor::SecondEdit: {
        const bool second = editor == CriterionEditor::SecondEdit;
        // The field starts with the same text that CommitEdit() later compares with, so leaving it
        // untouched counts as no change.
        wxString text;
        if (auto* p = dynamic_cast<CIntSearchProperty*>(criterion)) text = p->FormatValue(second);
        if (auto* p = dynamic_cast<CDoubleSearchProperty*>(criterion)) text = p->FormatValue(second);
        if (auto* p = dynamic_cast<CStringSearchProperty*>(criterion)) text = p->GetText();
        m_edited = &row;
        OpenEdit(n, second, text);
        return;
    }
    // The remaining editors are modal dialogs that get the row directly, so m_edited stays null.
    default: ValueDialog(row, editor, part == CriterionPart::SecondValue);
    }
}

void CSearchAdvancedListView::OpenEdit(size_t n, bool second, const wxString& text) {
    CriterionRow& row = m_model.Row(n);
    const wxRect at = PartRect(n, second ? row.second : row.first);
    wxTextCtrl* edit = m_edits[second];
    const int charWidth = std::max(1, m_layout->AverageCharWidth());
    const int height = std::max(at.height + 2, edit->GetBestSize().y);
    // The field is centred on the value and ten average characters wider than it: a value 40
    // pixels wide with characters of 6 gives 100.
    edit->SetSize(at.x, at.y - (height - at.height) / 2, at.width + 10 * charWidth, height);
    // Unlike SetValue(), this raises no text event.
    edit->ChangeValue(text);
    edit->Show();
    edit->SetFocus();
    edit->SelectAll();
    edit->ShowPosition(edit->GetLastPosition());
}

// The reference casts below throw if the editor does not fit the criterion's type, so the editor
// has to come from EditorFor() for the same criterion.
void CSearchAdvancedListView::ValueDialog(CriterionRow& row, CriterionEditor editor, bool second) {
    CSearchProperty* criterion = row.criterion();
    bool changed = false;
    if (editor == CriterionEditor::TimeRangeDialog) {
        auto& date = dynamic_cast<CDateSearchProperty&>(*criterion);
        int32_t kind = date.GetOperator();
        // The dialog works on copies, so cancelling leaves the criterion as it was.
        SYSTEMTIME from = date.GetDate(false).time, to = date.GetDate(true).time;
        CSelectTimeRangeDlg dialog(&kind, &from, &to, this);
        if (dialog.ShowModal() == wxID_OK) {
            date.SetOperator(kind);
            // An open range has only one end: "up to" leaves the stored start alone and "from"
            // leaves the stored end alone.
            if (kind != kTimeRangeUpTo) date.SetDate(from, false);
            if (kind != kTimeRangeFrom) date.SetDate(to, true);
            date.Normalize();
            changed = true;
        }
    } else if (editor == CriterionEditor::ListDialog) {
        changed = chooseEntries && chooseEntries(dynamic_cast<CListSearchProperty&>(*criterion));
    } else if (editor == CriterionEditor::RationalDialog) {
        auto& rational = dynamic_cast<CRationalSearchProperty&>(*criterion);
        int32_t n = 0, d = 0;
        rational.GetRational(n, d, second);
        CSearchRationalDlg dialog(this, n, d, n < 0);
        if (dialog.ShowModal() == wxID_OK) {
            // The dialog keeps the sign apart from the digits: a numerator of 3 marked negative is
            // stored as -3.
            const int32_t numerator = dialog.IsNegative() ? -dialog.GetNumerator() : dialog.GetNumerator();
            // OK alone is not enough: SetRational() decides whether the row counts as changed.
            changed = rational.SetRational(numerator, dialog.GetDenominator(), second);
        }
    }
    if (changed) {
        row.Changed();
        m_modified = true;
    }
    Refresh();
}

void CSearchAdvancedListView::CommitCombo() {
    if (!m_combo || !m_combo->IsShown()) return;
    // Hidden before anything else, so a focus loss raised on the way finds the combo closed and
    // returns at the top.
    m_combo->Hide();
    CriterionRow* row = std::exchange(m_edited, nullptr);
    const int at = m_combo->GetSelection();
    if (row && row->criterion() && at != wxNOT_FOUND) {
        const auto oper = int32_t(reinterpret_cast<intptr_t>(m_combo->GetClientData(unsigned(at))));
        // Choosing the operator that is already set does not mark the criteria as modified.
        if (oper != row->criterion()->GetOperator()) {
            row->criterion()->SetOperator(oper);
            row->criterion()->Normalize();
            row->Changed();
            m_modified = true;
        }
    }
    SetFocus();
    Refresh();
}

void CSearchAdvancedListView::CommitEdit(bool second) {
    wxTextCtrl* edit = m_edits[second];
    if (!edit || !edit->IsShown()) return;
    edit->Hide();
    // The row is taken and forgotten in one step. After Escape or a removal it is already null,
    // and the text is dropped.
    CriterionRow* row = std::exchange(m_edited, nullptr);
    if (!row || !row->criterion()) return;
    const std::wstring text = edit->GetValue().ToStdWstring();
    SearchValueResult result;
    CSearchProperty* criterion = row->criterion();
    if (auto* p = dynamic_cast<CIntSearchProperty*>(criterion)) {
        // Unchanged text is not parsed again, so the stored value is not rewritten from its
        // displayed form.
        result = text == p->FormatValue(second) ? SearchValueResult{} : p->SetValueText(text, second);
    } else if (auto* p = dynamic_cast<CDoubleSearchProperty*>(criterion)) {
        result = text == p->FormatValue(second) ? SearchValueResult{} : p->SetValueText(text, second);
    } else if (auto* p = dynamic_cast<CStringSearchProperty*>(criterion); p && !second && p->GetText() != text) {
        p->SetText(text);
        result.accepted = true;
    }
    if (result.accepted) {
        row->Changed();
        m_modified = true;
    } else if (result.message) {
        const wxString message = LoadResourceString(nullptr, result.message);
        // The commit may be running inside a focus loss. The message box would move the focus in
        // the middle of it, so it waits until the event is done.
        CallAfter([this, message] { wxMessageBox(message, wxTheApp->GetAppDisplayName(), wxOK | wxICON_WARNING, this); });
    }
    Refresh();
}

// Escape is consumed here, so it does not travel on; other keys are skipped and reach the text
// field as usual.
void CSearchAdvancedListView::OnEditKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        // Forgetting the row first makes the focus loss apply nothing.
        m_edited = nullptr;
        for (wxTextCtrl* edit : m_edits) edit->Hide();
        SetFocus();
        return;
    }
    event.Skip();
}

void CSearchAdvancedListView::CloseEditors(bool apply) {
    if (!m_combo) return;
    // Has to come before the editors are hidden: hiding a focused field can raise its focus loss,
    // whose commit then finds no row.
    if (!apply) m_edited = nullptr;
    if (m_combo->IsShown()) {
        if (apply) CommitCombo();
        m_combo->Hide();
    }
    for (int i = 0; i < 2; ++i)
        if (m_edits[i]->IsShown()) {
            if (apply) CommitEdit(i == 1);
            m_edits[i]->Hide();
        }
    m_edited = nullptr;
}
