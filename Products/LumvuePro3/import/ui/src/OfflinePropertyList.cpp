/*
 * Shows and edits the metadata of import records as property rows, with m_values, built on the
 * list's own m_items, doing the reading and writing. An edit runs from BeginEdit to OnEditDone,
 * which commits the editor's content and tells the notify window only if something was written.
 * Whatever replaces the values first ends the open edit, then changes m_values, then lays the rows
 * out again from the top. Keywords can also come from a modal picker, after which the values are
 * reloaded.
 */
#include "ImportUI/OfflinePropertyList.h"

#include <algorithm>

#include <wx/dc.h>

#include "Browser/IBrowser.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "ImportUI/OfflineKeywordPickerDialog.h"
#include "PropertiesUI/PropertyEditors.h"

wxDEFINE_EVENT(EVT_OFFLINE_VALUES_CHANGED, wxCommandEvent);

namespace lumvue {

COfflinePropertyList::COfflinePropertyList(IBrowser* frame, int headerGroup, const std::vector<int32_t>* buttonFields,
                                           bool multiValueEditor, wxWindow* notify)
    : CPropertyList(false, frame, false, headerGroup, buttonFields, multiValueEditor), m_values(*m_items), m_notify(notify) {}

bool COfflinePropertyList::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    if (!CPropertyList::Create(parent, id, pos, size)) return false;
    // The font is taken once the base has created the window. If that fails, m_italic stays unset
    // and PaintOverRow uses the list font.
    m_italic = GetListFont().Italic();
    return true;
}

void COfflinePropertyList::Relaid() {
    CPropertyList::Refresh();
    if (GetHandle() && GetRowCount() > 0) ScrollToRow(0);
}

void COfflinePropertyList::Refresh() { Relaid(); }

void COfflinePropertyList::SetFiles(const std::vector<CImportFileMetadata*>& files) {
    // Ended while m_values still holds the old files, so that text typed for them cannot land in
    // the new ones.
    EndEdit();
    m_values.SetFiles(files);
    Relaid();
}

void COfflinePropertyList::Reload() {
    EndEdit();
    m_values.Reload();
    Relaid();
}

void COfflinePropertyList::ApplyPreset(const ImportOrganizePreset& preset) {
    EndEdit();
    m_values.ApplyPreset(preset, GetDataManager());
    Relaid();
}

void COfflinePropertyList::BeginEdit() {
    CPropertyListItem* row = SelectedRow();
    if (!row || !row->IsEditable()) return;
    m_editing = true;
    if (row->GetEditKind() == kEditCheckBox) {
        // The tagged row has no editor: the click is the edit, committed at once.
        OnEditDone(true);
        return;
    }
    CPropertyList::BeginEdit();
    // The base may have opened no editor, so the flag set above is corrected by what is really
    // there.
    m_editing = GetOpenEditor() != nullptr;
    if (m_editing) test_events::Event("offline editor opened").Add("field", row->GetFieldIndex());
}

void COfflinePropertyList::OnEditDone(bool commit) {
    CPropertyListItem* row = SelectedRow();
    // A cancelled edit, a missing frame or a lost selection drops the content: nothing is
    // committed and nobody is told.
    if (!commit || !GetFrame() || !row) {
        m_editing = false;
        return;
    }
    EditContent content;
    switch (row->GetEditKind()) {
    case kEditText: {
        CPropertyEdit* editor = row->IsMultiValue() && GetMultiValueEditor() ? GetMultiValueEditor() : GetTextEditor();
        content.text = editor->GetValue().ToStdWstring();
        break;
    }
    case kEditLookupList:
        content.text = GetComboEditor()->GetStringSelection().ToStdWstring();
        content.entry = GetComboEditor()->GetSelection();
        break;
    // The check box row from BeginEdit ends up here: content stays as constructed and Commit has
    // the row to go by.
    default: break;
    }
    const OfflineCommit done = m_values.Commit(*row, content, GetDataManager());
    if (done == OfflineCommit::kInvalidNumber) {
        // Nothing is written: the editor opens again with the text for the user to mend.
        ShowMessage(LoadResourceStringOr(nullptr, kInvalidNumberString, L"Please enter a whole number."));
        OpenTextEditor(*row, content.text);
        // m_editing stays true, since the edit goes on in the reopened editor.
        return;
    }
    m_editing = false;
    Repaint();
    if (done != OfflineCommit::kWritten || !m_notify) return;
    wxCommandEvent changed(EVT_OFFLINE_VALUES_CHANGED, kOfflineValuesChangedMessage);
    changed.SetInt(kOfflineMetadataChanged);
    changed.SetEventObject(this);
    // The handlers run inside this call, so they have finished before OnEditDone returns.
    m_notify->GetEventHandler()->ProcessEvent(changed);
}

// For a field with mixed values, covers the value cell with its background and writes a general
// text in italics; other rows stay as painted.
void COfflinePropertyList::PaintOverRow(wxDC& dc, const CPropertyListItem& row, const RECT& rect) {
    if (row.IsHeader() || !m_values.IsMixed(row.GetFieldIndex())) return;
    const RECT value = row.GetValueRect();
    const wxRect cell(value.left, value.top, value.right - value.left, value.bottom - value.top);
    if (cell.width <= 0 || cell.height <= 0) return;
    FillRectSolid(dc, cell, row.IsEditable() || row.IsHighlighted() ? GetUiPropertyValueBackColor() : GetUiPropertyBackColor());
    wxDCClipper clip(dc, cell);
    dc.SetFont(m_italic.IsOk() ? m_italic : GetListFont());
    dc.SetTextForeground(UiColour(GetUiPropertyTextColor()));
    const wxString text(LoadResourceStringOr(nullptr, kMixedValuesString, L"(Multiple values)"));
    // On the bottom of the row's first line, as the values stand.
    const int bottom = std::min<int>(rect.bottom, rect.top + GetRowHeight());
    // A row from 40 to 76 with a row height of 18 gives bottom 58; text 14 high is then drawn at
    // 44.
    dc.DrawText(text, cell.x, bottom - dc.GetCharHeight());
}

bool COfflinePropertyList::OpenKeywordPicker(int32_t fieldIndex) {
    // Stays -1 for a field that is neither of the two keyword fields, which the check below
    // refuses.
    int group = -1;
    if (fieldIndex == kOfflineKeywordFields[0]) group = kOfflineCatalogGroup;
    if (fieldIndex == kOfflineKeywordFields[1]) group = kOfflineIptcGroup;
    CPropertyListItem* row = nullptr;
    for (int i = 0; i < m_items->GetCount() && !row; ++i)
        if (!m_items->GetItem(i)->IsHeader() && m_items->GetItem(i)->GetFieldIndex() == fieldIndex) row = m_items->GetItem(i);
    if (group < 0 || !row || !row->IsEditable()) return false;
    EndEdit();
    if (RunKeywordPicker(fieldIndex, group, *row) != wxID_OK) return false;
    // The picker writes to the records themselves, so m_values has to read them again before the
    // rows are right.
    Reload();
    return true;
}

int COfflinePropertyList::RunKeywordPicker(int32_t fieldIndex, int group, CPropertyListItem& row) {
    return COfflineKeywordPickerDialog::Open(m_values.GetFiles(), group, fieldIndex, this, &row, GetDataManager())
               ? wxID_OK
               : wxID_CANCEL;
}

}  // namespace lumvue
