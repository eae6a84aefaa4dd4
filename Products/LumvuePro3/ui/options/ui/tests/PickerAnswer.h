// Answers the toolkit's folder picker from inside its modal loop, as a person does.
#pragma once

#include <string>

#include <gtk/gtk.h>
#include <wx/timer.h>

namespace options_testing {

// The folder chosen and accepted as the native dialog's own OK does; an empty folder cancels.
class PickerAnswer : public wxTimer {
public:
    explicit PickerAnswer(std::string folder) : m_folder(std::move(folder)) { Start(50); }
    void Notify() override {
        // The native picker is a GTK file chooser dialog of its own.
        GtkWidget* chooser = nullptr;
        GList* windows = gtk_window_list_toplevels();
        for (GList* at = windows; at; at = at->next)
            if (GTK_IS_FILE_CHOOSER_DIALOG(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data)))
                chooser = GTK_WIDGET(at->data);
        g_list_free(windows);
        if (!chooser) {
            if (--m_tries <= 0) Stop();
            return;
        }
        Stop();
        seen = true;
        if (m_folder.empty()) {
            g_idle_add(
                [](gpointer widget) -> gboolean {
                    gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
                    return G_SOURCE_REMOVE;
                },
                chooser);
            return;
        }
        gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), m_folder.c_str());
        g_idle_add(
            [](gpointer widget) -> gboolean {
                gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_ACCEPT);
                return G_SOURCE_REMOVE;
            },
            chooser);
    }
    bool seen = false;

private:
    std::string m_folder;
    int m_tries = 100;
};

}  // namespace options_testing
