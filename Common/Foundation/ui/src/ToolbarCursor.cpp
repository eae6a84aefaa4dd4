/*
 * Moves the mouse pointer to the centre of a tool bar button, or tells whether it is over one.
 * Both work from the rectangle the tool bar reports, and a hidden bar or an empty rectangle counts
 * as no button.
 */
#include "FoundationUI/ToolbarCursor.h"

#include <wx/aui/auibar.h>
#include <wx/utils.h>

void MoveCursorToToolbarButton(wxAuiToolBar* toolBar, int command) {
    if (!toolBar || !toolBar->IsShownOnScreen()) return;
    const wxRect rect = toolBar->GetToolRect(command);
    if (rect.IsEmpty()) return;
    const wxPoint centre = rect.GetPosition() + wxSize(rect.width / 2, rect.height / 2);
    toolBar->WarpPointer(centre.x, centre.y);
}

bool IsCursorOverToolbarButton(wxAuiToolBar* toolBar, int command) {
    if (!toolBar || !toolBar->IsShownOnScreen()) return false;
    const wxRect rect = toolBar->GetToolRect(command);
    // The mouse position is in screen coordinates, the button's rectangle in those of the tool
    // bar.
    return !rect.IsEmpty() && rect.Contains(toolBar->ScreenToClient(wxGetMousePosition()));
}
