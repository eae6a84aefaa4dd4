/*
 * Shows the modal font dialog, or hands the request to a replacement set beforehand; data changes
 * on the dialog path only when the user accepts.
 */
#include "ControlsUI/choosers/FontDialogRunner.h"

#include <wx/fontdlg.h>

namespace {

FontDialogRunner& Runner() {
    static FontDialogRunner runner;
    return runner;
}

}  // namespace

bool RunFontDialog(wxWindow* owner, wxFontData& data) {
    if (Runner()) return Runner()(owner, data);
    wxFontDialog dialog(owner, data);
    if (dialog.ShowModal() != wxID_OK) return false;
    data = dialog.GetFontData();
    return true;
}

void SetFontDialogRunner(FontDialogRunner runner) { Runner() = std::move(runner); }
