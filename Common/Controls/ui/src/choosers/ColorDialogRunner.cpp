/*
 * Shows the modal colour dialog, or hands the request to a replacement set beforehand; data
 * changes on the dialog path only when the user accepts.
 */
#include "ControlsUI/choosers/ColorDialogRunner.h"

#include <wx/colordlg.h>

namespace {

ColorDialogRunner& Runner() {
    static ColorDialogRunner runner;
    return runner;
}

}  // namespace

bool RunColorDialog(wxWindow* owner, wxColourData& data) {
    if (Runner()) return Runner()(owner, data);
    wxColourDialog dialog(owner, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    data = dialog.GetColourData();
    return true;
}

void SetColorDialogRunner(ColorDialogRunner runner) { Runner() = std::move(runner); }
