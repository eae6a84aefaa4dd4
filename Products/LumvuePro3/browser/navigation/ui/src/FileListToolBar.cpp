#include "BrowserNavigationUI/FileListToolBar.h"

#include "BrowserNavigationUI/NavigationMessages.h"
#include "ControlsUI/ControlEvents.h"
#include "Foundation/ResourceModule.h"

CFileListToolBar::CFileListToolBar(wxWindow* parent, wxWindowID id, long style)
    : CLumvueStretchedToolBar(parent, id, style) {
    // The bar sits in a narrow strip above the list: small images even when the user chose large
    // ones for the frame's bars.
    SetLargeImages(false);
}

wxString CFileListToolBar::Title() { return wxString(LoadResourceString(nullptr, 1082)); }

bool CFileListToolBar::Show(bool show) {
    const bool changed = CLumvueStretchedToolBar::Show(show);
    if (wxWindow* parent = GetParent()) {
        CControlEvent event(kFileListToolBarShownMessage, this);
        event.WithInts(show ? 1 : 0);
        wxQueueEvent(parent->GetEventHandler(), event.Clone());
    }
    return changed;
}
