// The tool bar above the file list: a stretched program tool bar that always wears its small
// images and tells its parent (the file list's wrapper) when it is shown or hidden, so that the
// wrapper stores the choice and lays the area out again.
#pragma once

#include "ChromeUI/LumvueToolBar.h"

class CFileListToolBar : public CLumvueStretchedToolBar {
public:
    CFileListToolBar(wxWindow* parent, wxWindowID id = wxID_ANY, long style = wxAUI_TB_DEFAULT_STYLE);

    // The bar's title (string 1082), for the pane that hosts it.
    static wxString Title();

    // After showing or hiding, posts kFileListToolBarShownMessage with the show flag to the parent.
    bool Show(bool show = true) override;
};
