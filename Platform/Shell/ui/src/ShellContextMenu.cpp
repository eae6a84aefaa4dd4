/*
 * Turns a model of applications and paths into a wxMenu, and the id picked there back into an
 * action. ShowShellContextMenu builds the model, has it filled into a menu, waits for the choice
 * and hands its id to RunShellMenuCommand. That id is the only link between the two steps, so
 * model.apps must keep its order from filling to running.
 */
#include "ShellUI/ShellContextMenu.h"

#include <gtk/gtk.h>

#include <wx/clipbrd.h>
#include <wx/window.h>

#include "Shell/ShellMenu.h"
#include "Shell/ShellVerb.h"
#include "Win/TextCodec.h"

void FillShellContextMenu(wxMenu& menu, const shell::ShellMenuModel& model) {
    auto* openWith = new wxMenu;
    // Ids follow the position in model.apps: three applications get 100, 101 and 102. A fixed
    // entry's id must stay below 100, or it could be run as an application.
    for (size_t i = 0; i < model.apps.size(); ++i) openWith->Append(kShellMenuFirstApp + int(i), wxString(model.apps[i].name));
    if (!model.apps.empty()) openWith->AppendSeparator();
    openWith->Append(kShellMenuOtherApp, model.paths.size() == 1 ? L"Open With Other Application\u2026" : L"Other Application\u2026");
    // The chooser opens one file; several go to the applications above.
    openWith->Enable(kShellMenuOtherApp, model.paths.size() == 1);
    // The menu owns openWith from here on and deletes it with itself.
    menu.AppendSubMenu(openWith, L"Open With");
    menu.AppendSeparator();
    if (model.fileManager) {
        menu.Append(kShellMenuShowInFolder, L"Show in File Manager");
        menu.Append(kShellMenuProperties, L"Properties");
        menu.AppendSeparator();
    }
    menu.Append(kShellMenuCopyLocation, L"Copy Location");
}

bool RunShellMenuCommand(wxWindow* owner, const shell::ShellMenuModel& model, int command) {
    // An id past the list falls through to the switch: with two applications, 105 gives index 5
    // and ends in the default, false.
    if (command >= kShellMenuFirstApp && size_t(command - kShellMenuFirstApp) < model.apps.size())
        return shell::LaunchApplication(model.apps[size_t(command - kShellMenuFirstApp)].id, model.uris);
    switch (command) {
    case kShellMenuOtherApp: return model.paths.size() == 1 && ChooseApplicationFor(owner, model.paths.front());
    case kShellMenuShowInFolder: return shell::CallFileManager("ShowItems", model.uris);
    case kShellMenuProperties: return shell::CallFileManager("ShowItemProperties", model.uris);
    case kShellMenuCopyLocation: {
        wxClipboardLocker locker;
        if (!locker) return false;
        // The clipboard takes ownership of the data object, so it is not deleted here; the locker
        // closes the clipboard on return.
        return wxTheClipboard->SetData(new wxTextDataObject(wxString(shell::LocationText(model.paths))));
    }
    default: return false;
    }
}

bool ShowShellContextMenu(wxWindow* owner, const std::vector<std::wstring>& paths, int x, int y) {
    shell::ShellMenuModel model;
    if (!owner || !shell::BuildShellMenu(paths, model)) return false;
    wxMenu menu;
    FillShellContextMenu(menu, model);
    const int command = owner->GetPopupMenuSelectionFromUser(menu, owner->ScreenToClient(wxPoint(x, y)));
    // Closing the menu without a choice counts as success, unlike a command that fails.
    if (command == wxID_NONE) return true;
    return RunShellMenuCommand(owner, model, command);
}

bool ChooseApplicationFor(wxWindow* owner, const std::wstring& path) {
    GFile* file = g_file_new_for_path(win::WideToUtf8(path).c_str());
    GtkWindow* parent = nullptr;
    // gtk_widget_get_toplevel returns the topmost widget even if that is no window, hence the
    // GTK_IS_WINDOW test; without a window the dialog has no parent.
    if (owner)
        if (GtkWidget* top = gtk_widget_get_toplevel(static_cast<GtkWidget*>(owner->GetHandle())); top && GTK_IS_WINDOW(top))
            parent = GTK_WINDOW(top);
    GtkWidget* dialog = gtk_app_chooser_dialog_new(parent, GTK_DIALOG_MODAL, file);
    bool done = false;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        if (GAppInfo* app = gtk_app_chooser_get_app_info(GTK_APP_CHOOSER(dialog))) {
            // A one-element list on the stack: only the URI string and the application reference
            // need freeing.
            GList uris{g_file_get_uri(file), nullptr, nullptr};
            done = g_app_info_launch_uris(app, &uris, nullptr, nullptr);
            g_free(uris.data);
            g_object_unref(app);
        }
    }
    gtk_widget_destroy(dialog);
    g_object_unref(file);
    return done;
}
