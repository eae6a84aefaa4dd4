#include "BrowserUI/FilmStripPreview.h"

#include "Browser/IBrowser.h"

CFilmStripPreview::CFilmStripPreview(wxWindow* parent, IBrowser* frame)
    : CPreviewOwner(frame), CPreviewCtrl(parent, frame, this) {
    m_ctrl = this;
    if (IBrowser* frame = GetFrame()) frame->AddObserver(this);
    // The control loads nothing while hidden: the item chosen meanwhile loads once the pane shows.
    parent->Bind(wxEVT_SHOW, &CFilmStripPreview::OnPaneShown, this);
    RefreshItem();
}

void CFilmStripPreview::OnPaneShown(wxShowEvent& event) {
    event.Skip();
    if (event.IsShown()) CallAfter([this] { CPreviewCtrl::Update(false, false); });
}

CFilmStripPreview::~CFilmStripPreview() {
    if (IBrowser* frame = GetFrame()) frame->RemoveObserver(this);
}
