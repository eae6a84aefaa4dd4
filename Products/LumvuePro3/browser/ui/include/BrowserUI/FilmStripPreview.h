// The preview control of the film strip's pane above the list: a preview control that is its own
// owner, following the frame's current item as the docked preview does. It observes the frame for
// as long as it exists and loads what was chosen while the pane was hidden once the pane shows.
#pragma once

#include "BrowserUI/PreviewBar.h"

class CFilmStripPreview : public CPreviewOwner, public CPreviewCtrl {
public:
    CFilmStripPreview(wxWindow* parent, IBrowser* frame);
    ~CFilmStripPreview() override;
    using CPreviewCtrl::Update;
    using CPreviewOwner::Update;

protected:
    // The pane's binding goes with this window (the toolkit drops a handler's bindings with it).
    void OnPaneShown(wxShowEvent& event);
    wxWindow* NoticeWindow() const override { return const_cast<CFilmStripPreview*>(this); }
};
