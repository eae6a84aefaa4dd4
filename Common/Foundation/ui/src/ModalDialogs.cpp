#include "FoundationUI/ModalDialogs.h"

#include <algorithm>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

class ModalDialogStack : public wxModalDialogHook {
public:
    std::vector<wxDialog*> shown;      // outermost first
    std::vector<wxDialog*> cancelled;  // asked to end, loop not yet returned

protected:
    int Enter(wxDialog* dialog) override {
        shown.push_back(dialog);
        return wxID_NONE;  // the dialog shows as it would without the hook
    }
    void Exit(wxDialog* dialog) override {
        std::erase(shown, dialog);
        std::erase(cancelled, dialog);
    }
};

ModalDialogStack* g_stack = nullptr;

}  // namespace

void TrackModalDialogs() {
    if (g_stack) return;
    g_stack = new ModalDialogStack;  // lives as long as the program: dialogs may show until the end
    g_stack->Register();
}

wxDialog* InnermostModalDialog() { return g_stack && !g_stack->shown.empty() ? g_stack->shown.back() : nullptr; }

bool CancelInnermostModalDialog() {
    wxDialog* dialog = InnermostModalDialog();
    if (!dialog) return false;
    if (std::ranges::find(g_stack->cancelled, dialog) != g_stack->cancelled.end()) return true;
    g_stack->cancelled.push_back(dialog);
    if (dialog->IsModal()) {
        dialog->EndModal(wxID_CANCEL);
        return true;
    }
#ifdef __WXGTK__
    // Message boxes and the colour and font choosers run GTK's own dialog loop, which only a
    // response ends.
    if (GtkWidget* widget = dialog->GetHandle(); widget && GTK_IS_DIALOG(widget))
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
#endif
    return true;
}
