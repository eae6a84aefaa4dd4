// The viewer's properties pane. Until the properties subsystem brings its pages it shows the
// current item's name and folder, so that the pane is never blank.
#pragma once

#include "ChromeUI/DockingPanes.h"
#include "Data/DirEntryRefCountPtr.h"

class wxStaticText;

class CPropertyBar2 : public CLumvueDockingControlBar {
public:
    explicit CPropertyBar2(wxWindow* parent);
    // The item the viewer shows (an empty handle: none).
    void SetItem(const DirEntryRefCountPtr& item);
    wxString GetShownText() const;

private:
    wxStaticText* m_text;
};
