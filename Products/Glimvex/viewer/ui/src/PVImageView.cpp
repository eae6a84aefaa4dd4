/*
 * Has decode-ended notices sent to the handler it is given, and turns a finished selection into a
 * zoom by its owner.
 */
#include "GlimvexViewerUI/PVImageView.h"

#include "GlimvexFramework/App.h"
#include "GlimvexViewerUI/PView.h"

PVImageView::PVImageView(PView& owner, wxWindow* parent, wxEvtHandler* frame)
    : ImageView(parent, CApp::GetLanguageModule()), owner_(owner) {
    SetNotifyWindow(frame, int(PView::kDecodeEndedMessage));
}

void PVImageView::OnSelectionMade() {
    owner_.ZoomToSelection();
    ClearSelection();
}
