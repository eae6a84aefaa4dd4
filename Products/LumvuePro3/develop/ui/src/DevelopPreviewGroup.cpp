/*
 * Shows a detail preview of one region of the image and keeps that region in step with the
 * location tool in the main view. The tool reports moves through Update, which stores the region
 * in m_location and requests a render; the finished picture comes back through SetPreviewImage.
 * Dragging in the small view goes the other way: it moves the tool, whose report then updates
 * m_location. m_location outlives the tool, so the region can be restored when the tool is
 * activated again.
 */
#include "DevelopModeUI/DevelopPreviewGroup.h"

#include "DevelopMode/DevelopCallback.h"
#include "DevelopMode/ViewToolId.h"
#include "DevelopModeUI/DevelopDIBView.h"
#include "EditUI/PreviewLocationTool.h"
#include "Foundation/TestEvents.h"

namespace {

// Zero and inverted extents both count as empty, so a cleared RECT{} serves as "no location yet"
// for m_location.
bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

CDevelopPreviewGroup::CDevelopPreviewGroup() = default;

CDevelopPreviewGroup::~CDevelopPreviewGroup() {
    // The tool may outlive this group and would otherwise go on notifying a destroyed observer.
    if (CSetPreviewLocationTool* tool = CurrentTool()) tool->Detach(this);
}

bool CDevelopPreviewGroup::Create(wxWindow* parent) {
    if (!CDevelopGroup::Create(parent, wxSize(256, kHeight))) return false;
    SetLabel(L"Preview");
    m_view = new CDevelopDIBView;
    const wxSize client = GetClientSize();
    if (!m_view->Create(this, kViewId, wxPoint(kMargin, kMargin),
                        wxSize(client.x - 2 * kMargin, client.y - 2 * kMargin)))
        return false;
    m_view->Attach(this);
    Bind(wxEVT_SIZE, &CDevelopPreviewGroup::OnSize, this);
    return true;
}

void CDevelopPreviewGroup::OnSize(wxSizeEvent& event) {
    // Skipping lets the default size handling run as well.
    event.Skip();
    if (!m_view) return;
    const wxSize client = GetClientSize();
    // A client area narrower than both margins gives 0, not a negative size; wxWidgets would read
    // -1 as "use the default".
    m_view->SetSize(kMargin, kMargin, std::max(0, client.x - 2 * kMargin), std::max(0, client.y - 2 * kMargin));
    if (CSetPreviewLocationTool* tool = CurrentTool()) {
        const wxSize view = m_view->GetClientSize();
        tool->SetPreviewSize(view.x, view.y);
    }
}

// Null means that there is no callback, no view tool, or a tool of another kind: the dynamic_cast
// filters out the last case. The tool is looked up on each call and not cached, since the callback
// can replace it at any time.
CSetPreviewLocationTool* CDevelopPreviewGroup::CurrentTool() const {
    if (!m_callback) return nullptr;
    return dynamic_cast<CSetPreviewLocationTool*>(static_cast<CSubject*>(m_callback->GetViewTool()));
}

// Needs a created m_view, because the tool's region takes its size from the view's client area.
// The check avoids attaching the same observer twice.
void CDevelopPreviewGroup::Attach(CSetPreviewLocationTool* tool) {
    if (!IsAttachedTo(tool)) tool->Attach(this);
    const wxSize view = m_view->GetClientSize();
    tool->SetPreviewSize(view.x, view.y);
}

// Brings the tool into the wanted state and does nothing if it is there already. "On" is only a
// request: a hidden group or a busy preview turns it into "off". Returns the callback's view tool,
// or null when the location tool is off.
void* CDevelopPreviewGroup::ActivateTool(bool on) {
    if (!m_callback) return nullptr;
    const bool wanted = on && IsShownOnScreen() && m_callback->IsPreviewIdle();
    CSetPreviewLocationTool* present = CurrentTool();
    if (wanted == (present != nullptr)) return present ? m_callback->GetViewTool() : nullptr;
    if (!wanted) {
        m_callback->DeactivateViewTool();
        return nullptr;
    }
    // Update overwrites m_location when the tool reports a move, so the old region is copied
    // before the tool is activated and sized.
    const RECT restore = m_location;
    uint32_t classId[4];
    PackToolGuid(CSetPreviewLocationTool::kId, classId);
    ToolInfo creation{kToolName, kToolHint, kToolIcon};
    m_callback->ActivateViewTool(classId, &creation);
    CSetPreviewLocationTool* tool = CurrentTool();
    // Activation may have failed or left another tool in place; there is nothing to attach to
    // then.
    if (!tool) return m_callback->GetViewTool();
    Attach(tool);
    if (IsEmptyRect(restore)) {
        tool->CenterPreviewInImage();
    } else {
        const POINT centre = detail_preview::RegionCentre(restore);
        tool->CenterPreviewOn(centre.x, centre.y);
    }
    RequestRender();
    return m_callback->GetViewTool();
}

// A busy preview takes the tool away, an idle one brings it back. A known region is only clamped
// to the newly rendered image, so the user's position survives; without one the tool starts at the
// centre.
void CDevelopPreviewGroup::OnImageRendered() {
    if (!m_callback) return;
    if (!m_callback->IsPreviewIdle()) {
        ActivateTool(false);
        return;
    }
    ActivateTool(true);
    if (CSetPreviewLocationTool* tool = CurrentTool()) {
        if (IsEmptyRect(m_location)) tool->CenterPreviewInImage();
        else tool->ClampPreviewRect();
    }
}

void CDevelopPreviewGroup::OnNewImage() {
    if (CSetPreviewLocationTool* tool = CurrentTool()) {
        tool->CenterPreviewInImage();
        ActivateTool(false);
    }
    m_previewImage.Release();
    if (m_view) m_view->SetImage(CDIBPtr());
    // Cleared last, because a move reported by the tool above would be stored here by Update. The
    // empty region makes the next OnImageRendered centre the tool.
    m_location = RECT{};
}

// The type behind data depends on the code: a RECT for kMovedEvent, a POINT for the drag codes.
// Only kMovedEvent accepts null.
void CDevelopPreviewGroup::Update(int code, void* data) {
    if (code >= CDevelopDIBView::kDragStarted && code <= CDevelopDIBView::kDragEnded && test_events::Enabled())
        test_events::Event("develop detail drag")
            .Add("code", code)
            .Add("x", int(static_cast<const POINT*>(data)->x))
            .Add("tool", CurrentTool() != nullptr);
    switch (code) {
        case CSetPreviewLocationTool::kMovedEvent:
            if (!data) return;
            m_location = *static_cast<const RECT*>(data);
            RequestRender();
            return;
        case CDevelopDIBView::kDragStarted:
            m_dragStart = *static_cast<const POINT*>(data);
            if (CSetPreviewLocationTool* tool = CurrentTool()) m_dragStartLocation = tool->GetPreviewRect();
            return;
        case CDevelopDIBView::kDragMoved: {
            CSetPreviewLocationTool* tool = CurrentTool();
            if (!tool) return;
            // Computed from the region and the point at the start of the drag, not from the
            // previous step, so small moves do not add up rounding errors. m_location is left to
            // the tool's own report.
            const RECT moved =
                detail_preview::DraggedRegion(m_dragStartLocation, m_dragStart, *static_cast<const POINT*>(data));
            const POINT centre = detail_preview::RegionCentre(moved);
            tool->CenterPreviewOn(centre.x, centre.y);  // keeps it on the image and reports it
            return;
        }
        default: return;
    }
}

void CDevelopPreviewGroup::RequestRender() {
    // Request tells whether a run has to be queued. The render then starts from the event loop,
    // after the current handler has returned.
    if (m_renders.Request()) CallAfter(&CDevelopPreviewGroup::RunRenders);
}

// Renders at least once and again for as long as Finished returns true. The callback is tested on
// each pass because it may have gone since the run was queued.
void CDevelopPreviewGroup::RunRenders() {
    m_renders.Started();
    do {
        if (m_callback) m_callback->RenderDetailPreview(nullptr);
    } while (m_renders.Finished());
}

// Accepts a null image, which is reported with width and height 0.
int CDevelopPreviewGroup::SetPreviewImage(const CDIBPtr& image) {
    m_previewImage = image;
    if (m_view) m_view->SetImage(image);
    if (test_events::Enabled()) {
        RECT region{};
        GetPreviewRect(region);
        test_events::Event("develop detail preview")
            .Add("left", int(region.left))
            .Add("top", int(region.top))
            .Add("width", image.IsNull() ? 0 : image->GetWidth())
            .Add("height", image.IsNull() ? 0 : image->GetHeight());
    }
    return 1;
}

// An active tool's region wins over the stored one. The result is cut to the current view image,
// and false means there is no usable region; out is zeroed first, so the early returns leave it
// empty.
bool CDevelopPreviewGroup::GetPreviewRect(RECT& out) {
    out = RECT{};
    CSetPreviewLocationTool* tool = CurrentTool();
    const RECT region = tool ? tool->GetPreviewRect() : m_location;
    if (IsEmptyRect(region) || !m_callback) return false;
    CDIBPtr image;
    m_callback->GetViewImage(image);
    if (image.IsNull()) return false;
    out = detail_preview::RegionInsideImage(region, image->GetWidth(), image->GetHeight());
    return !IsEmptyRect(out);
}
