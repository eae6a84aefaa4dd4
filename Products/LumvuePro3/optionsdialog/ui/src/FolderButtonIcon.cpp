/*
 * Turns the loaded icon bitmap into a wxIcon for the button, leaving the button untouched when a
 * step fails.
 */
#include "FolderButtonIcon.h"

#include <wx/icon.h>

#include "Controls/AlphaBitmapHelper.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/ParentBackground.h"

void SetFolderButtonIcon(wxWindow* button) {
    if (!button) return;
    CAlphaBitmapHelper helper;
    HBITMAP section = helper.LoadIconBitmap(nullptr, kFolderButtonIcon, 16, 16, false);
    if (!section) return;
    const wxBitmap bitmap = AlphaBitmapFromSection(section);
    // Deleted before the check, so a failed conversion frees it as well.
    DeleteObject(section);
    if (!bitmap.IsOk()) return;
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    SetButtonIcon(button, icon);
}
