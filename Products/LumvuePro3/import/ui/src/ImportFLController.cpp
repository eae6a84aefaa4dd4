#include "ImportUI/ImportFLController.h"

#include <wx/renderer.h>

#include "FileListUI/FileListCtrl.h"
#include "Foundation/TestEvents.h"
#include "Import/ImportPreview.h"
#include "Import/ImportSession.h"
#include "Options/Options.h"

namespace {

// The check box of the "BUTTON" class and its two states.
constexpr int kCheckBoxPart = 3, kCheckedState = 5, kUncheckedState = 1;

OptionsPtr<CFileListOptions> FileListOptionsOf(CImportFileListModel& model) {
    COptions* options = model.GetSession() ? model.GetSession()->GetOptions() : nullptr;
    return options ? options->GetFileListOptions() : OptionsPtr<CFileListOptions>();
}

// The program tests wait for the list to show the listing.
void TellListFilled(int count) { test_events::Event("import list filled").Add("count", count); }

}  // namespace

CImportFLController::CImportFLController(CImportFileListModel& model, IFileListFrame* frame)
    : CFileListControllerBase(frame, FileListOptionsOf(model), 0), CRefusingDropHandler(m_pDataManager), m_model(model) {
    SetItems(m_model.GetItems());
    const ThumbSize thumb = m_model.GetThumbSize();
    SetOwnThumbCell(SIZE{thumb.cx, thumb.cy});
    m_model.SetListView(this);
}

CImportFLController::~CImportFLController() {
    // A list handed over to an import let go of this view already; the importer's worker may be
    // reading the model's view then, so it is written only while it is still this one.
    if (m_model.GetListView() == this) m_model.SetListView(nullptr);
    // The thumbnail work ends before the items it reads go.
    EndThumbnailFetcher();
}

void CImportFLController::SetListCtrl(CFileListCtrl* list) {
    RefuseDropsOn(list);
    if (m_listCtrl) m_listCtrl->Unbind(EVT_CONTROL_NOTIFY, &CImportFLController::OnListNotify, this);
    m_listCtrl = list;
    if (list) list->Bind(EVT_CONTROL_NOTIFY, &CImportFLController::OnListNotify, this);
    SetList(list, list);
    if (!list) return;
    // The cells take the thumbnails' size and the spacing of this list, not the list's defaults.
    list->ApplyViewStyle();
    list->UpdateItemCount(-1);
    TellListFilled(GetItemCount(TRUE));
}

void CImportFLController::Reload() {
    SetItems(m_model.GetItems());
    if (m_listCtrl) m_listCtrl->UpdateItemCount(FocusedIndex());
    TellListFilled(GetItemCount(TRUE));
}

void CImportFLController::GetItemName(int index, std::wstring& out) {
    if (!GetItem(index).IsNull()) out = m_model.GetItemName(index);
}

void CImportFLController::OnKeyDown(int key, int) { m_model.OnKeyDown(key); }

BOOL CImportFLController::OnItemClick(int index, const wxRect* cell, const wxPoint* point) {
    if (!cell || !point) return 0;
    const RECT box{cell->x, cell->y, cell->x + cell->width, cell->y + cell->height};
    return m_model.OnItemClick(index, box, POINT{point->x, point->y});
}

void CImportFLController::GetThumbSize(wxSize* size) {
    const ThumbSize thumb = m_model.GetThumbSize();
    if (thumb.cx > 0 && thumb.cy > 0) {
        if (size) *size = wxSize(thumb.cx, thumb.cy);
        return;
    }
    CFileListControllerBase::GetThumbSize(size);
}

void CImportFLController::SetThumbSize(const wxSize& size) {
    if (size.x <= 0 || size.y <= 0) return;
    m_model.SetThumbSize(ThumbSize{size.x, size.y});
    SetOwnThumbCell(SIZE{size.x, size.y});
    if (!m_listCtrl) return;
    // The pictures of the old size are of no use now; the fetcher makes the new ones.
    m_listCtrl->ApplyViewStyle();
    RequestVisibleThumbnails();
}

CDIBPtr CImportFLController::GetThumbnail(int index, int flags) {
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull()) return {};
    if (m_model.IsCamera()) return CameraImportPreview(item);
    return CFileListControllerBase::GetThumbnail(index, flags);
}

void CImportFLController::OnListNotify(CControlEvent& event) {
    event.Skip();  // the list and the dialog see it too
    if (event.Sender() == m_listCtrl && event.Message() == WM_GL_SELCHANGED) m_model.OnSelectionChanged();
}

void CImportFLController::DrawItemOverlays(int index, wxDC& dc, const wxRect& cell, BOOL) {
    if (m_model.IsCheckedOnlyView()) m_model.SetIndexFromFullList(0);
    const bool checked = m_model.IsItemChecked(index) != 0;
    const RECT box = CImportFileListModel::GetCheckBoxRect(RECT{cell.x, cell.y, cell.GetRight() + 1, cell.GetBottom() + 1});
    const wxRect rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    if (CUxTheme::IsAvailable() && m_listWindow) {
        if (m_checkTheme.IsNull()) m_checkTheme.Open(m_listWindow, L"BUTTON");
        if (!m_checkTheme.IsNull() &&
            m_checkTheme.DrawBackground(dc, kCheckBoxPart, checked ? kCheckedState : kUncheckedState, rect) == S_OK)
            return;
    }
    if (m_listWindow) wxRendererNative::Get().DrawCheckBox(m_listWindow, dc, rect, checked ? int(wxCONTROL_CHECKED) : 0);
}

std::vector<int> CImportFLController::GetSelectedRows() {
    std::vector<int> rows;
    if (!m_pList) return rows;
    for (int row = m_pList->GetNextSelected(-1); row >= 0; row = m_pList->GetNextSelected(row)) rows.push_back(row);
    return rows;
}

bool CImportFLController::IsRowSelected(int row) {
    return m_pList && row >= 0 && (m_pList->GetItemState(row, IFileListView::kSelected) & IFileListView::kSelected);
}

void CImportFLController::ReloadKeepingSelection() { CFileListControllerBase::ReloadKeepingSelection(); }

void CImportFLController::ReloadKeepingFocus() { Reload(); }

void CImportFLController::Redraw() {
    if (m_pList) m_pList->RedrawAll();
}

void CImportFLController::SelectAndFocus(int row) {
    if (m_listCtrl && row >= 0 && row < m_listCtrl->GetItemCount()) m_listCtrl->FocusAndSelect(row);
}

void CImportFLController::ClearSelection() {
    if (m_listCtrl) m_listCtrl->ClearSelections();
}
