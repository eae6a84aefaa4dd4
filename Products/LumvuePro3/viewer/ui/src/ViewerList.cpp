// The list steps the frame's commands share: removing the current item, clearing the viewer,
// reloading the current item, and dropping items whose files went behind the viewer's back.
#include <filesystem>

#include "ImageLibUI/ImageView.h"
#include "Options/Options.h"
#include "Options/ViewerOptions.h"
#include "Viewer/ItemCommands.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerChromeGroup.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

// Does nothing on an empty list. Otherwise the neighbour chosen by the plan is shown, or the
// viewer is left empty and full screen ends.
void Viewer::RemoveCurrent(bool clearWhenEmpty) {
    if (m_list.IsEmpty()) return;
    ViewerDocuments& documents = *m_documents;
    const int current = m_list.Current();
    // Planned while the list still holds the item, because the steps below change the indices it
    // reads. A negative slot index in the plan means that slot is released.
    const RemovalPlan plan =
        PlanRemoveCurrent(m_list.GetCount(), current, documents.m_nReadAheadIndex, documents.m_nCachedIndex);
    if (m_pImageView) {
        m_pImageView->StopDecodeThread();
        m_pImageView->SetImage(nullptr);
    }
    // The read-ahead and kept documents follow their items; those of the removed item go.
    if (plan.readAhead < 0) documents.ReleaseReadAheadDocument();
    else documents.m_nReadAheadIndex = plan.readAhead;
    if (plan.cached < 0) documents.ReleaseKeptDocument();
    else documents.m_nCachedIndex = plan.cached;
    documents.ReleaseShownDocument();
    m_list.RemoveAt(current);
    // The planned index counts in the shortened list, so it is set only after the removal.
    m_list.SetCurrent(plan.current);
    if (!plan.empty) {
        ShowItemAt(plan.current, 0);
    } else {
        // Without clearWhenEmpty the rest of the viewer's state stays as it is, but full screen is
        // left either way.
        if (clearWhenEmpty) ClearViewer();
        if (IsFullScreen()) {
            m_chrome->SetFullScreen(false, false);
            if (m_pOptions) m_pOptions->GetViewerOptions().Lock()->SetViewerFullScreenMode(1);
        }
    }
    UpdateStatusBar();
    UpdateTitle();
    // Develop mode wins: with both flags set the filmstrip gets 1, with edit mode alone 2, with
    // neither 0.
    m_chrome->UpdateFilmstrip(m_bDevelopMode ? 1 : m_bEditMode ? 2 : 0);
}

void Viewer::ClearViewer() {
    if (m_pImageView) {
        m_pImageView->StopDecodeThread();
        m_pImageView->SetImage(nullptr);
        // Zoom returns to 1.0 unless the fit mode keeps it or the pan lock is on.
        if (m_zoomCommands->State().mode != kFitKeepZoom && !m_zoomCommands->State().panLock) m_pImageView->SetZoom(1.0);
    }
    if (m_wndImageView) m_wndImageView->Refresh();
    m_advance->StopAutoAdvance();
    m_advance->SetDirection(0);
    m_list.Clear();
    m_documents->ReleaseReadAheadDocument();
    m_documents->ReleaseKeptDocument();
    m_documents->ReleaseShownDocument();
    UpdateStatusBar();
    UpdateTitle();
    m_chrome->UpdateFilmstrip(0);
}

void Viewer::ReloadCurrent(bool keepPosition, bool keepZoom) {
    // Asked before anything is torn down, so a refusal leaves the shown image and its decode
    // untouched.
    if (m_list.IsEmpty() || !m_editMode->QuerySaveChanges(nullptr, false)) return;
    const int current = m_list.Current();
    // Read before the image is taken from the view, to be put back after the reload.
    const double zoom = m_pImageView ? m_pImageView->GetZoom() : 1.0;
    const POINT scroll = m_pImageView ? m_pImageView->GetScrollPosition() : POINT{0, 0};
    if (m_pImageView) {
        m_pImageView->StopDecodeThread();
        m_pImageView->SetImage(nullptr);
    }
    // The file is read afresh: no slot may hand back the old decode.
    ViewerDocuments& documents = *m_documents;
    // Slots holding other items stay: with current 4, read-ahead 5 and kept 4, only the kept
    // document goes.
    if (documents.m_nReadAheadIndex == current) documents.ReleaseReadAheadDocument();
    if (documents.m_nCachedIndex == current) documents.ReleaseKeptDocument();
    documents.ReleaseShownDocument();
    if (!ShowItemAt(current, 1)) return;
    if (keepZoom) m_zoomCommands->SetZoom(zoom, false);
    if (keepPosition && keepZoom) m_zoomCommands->ApplyFit();
    if (m_pImageView) m_pImageView->ScrollTo(scroll);
    UpdateStatusBar();
}

// Checks just the read-ahead item and the current one, not the whole list.
void Viewer::CheckFileGone() {
    if (!IsShown() || m_list.IsEmpty()) return;
    ViewerDocuments& documents = *m_documents;
    if (documents.m_pReadAheadImage && !fs::exists(win::PathOfWide(documents.m_pReadAheadImage->GetFilePath()))) {
        const int gone = documents.m_nReadAheadIndex;
        // Items behind a dropped one move down by one: with 3 gone, a kept index of 5 becomes 4,
        // while 2 stays.
        if (DropGoneReadAhead(m_list, gone) && documents.m_nCachedIndex > gone) --documents.m_nCachedIndex;
        documents.ReleaseReadAheadDocument();
    }
    // Fetched after the drop above, which can change the list.
    const DirEntryRefCountPtr item = GetCurrentDirEntry();
    // A missing entry counts as a missing file.
    if (!item || !item->Exists(true)) RemoveCurrent(true);
    UpdateStatusBar();
}
