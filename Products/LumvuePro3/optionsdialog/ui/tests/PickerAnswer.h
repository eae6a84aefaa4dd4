// Answers the toolkit's folder picker, or its save chooser, from inside its modal loop, as a
// person does.
#pragma once

#include <string>

#include <gtk/gtk.h>
#include <wx/timer.h>

namespace options_testing {

// The folder chosen (or in a save chooser the file named) and accepted as the native dialog's own
// OK does; an empty path cancels.
class PickerAnswer : public wxTimer {
public:
    explicit PickerAnswer(std::string folder) : m_folder(std::move(folder)) { Start(50); }
    void Notify() override {
        if (m_chooser) {
            // The chooser loads the folder it is told of in the background: accept once it holds
            // the choice.
            gchar* now = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(m_chooser));
            const bool holds = now && m_folder == now;
            g_free(now);
            if (!holds && --m_tries > 0) {
                // A selection made while the parent folder was still being listed can be lost
                // on a loaded machine: open the folder itself, which folder mode then answers.
                if (m_tries % 40 == 0) Choose(true);
                return;
            }
            Stop();
            Respond(GTK_RESPONSE_ACCEPT);
            return;
        }
        // The native picker is a GTK file chooser dialog of its own.
        GList* windows = gtk_window_list_toplevels();
        for (GList* at = windows; at; at = at->next)
            if (GTK_IS_FILE_CHOOSER_DIALOG(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data)))
                m_chooser = GTK_WIDGET(at->data);
        g_list_free(windows);
        if (!m_chooser) {
            if (--m_tries <= 0) Stop();
            return;
        }
        seen = true;
        m_tries = 400;  // a loaded machine takes seconds to list a folder
        if (m_folder.empty()) {
            Stop();
            Respond(GTK_RESPONSE_CANCEL);
            return;
        }
        Choose(false);
    }
    bool seen = false;

private:
    void Choose(bool again) {
        auto* chooser = GTK_FILE_CHOOSER(m_chooser);
        if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE) {
            // A new file has no name to select: its folder is opened and its name typed.
            const std::string folder = m_folder.substr(0, m_folder.find_last_of('/'));
            gtk_file_chooser_set_current_folder(chooser, folder.c_str());
            gtk_file_chooser_set_current_name(chooser, m_folder.substr(m_folder.find_last_of('/') + 1).c_str());
        } else if (again) {
            gtk_file_chooser_set_current_folder(chooser, m_folder.c_str());
        } else {
            gtk_file_chooser_set_filename(chooser, m_folder.c_str());
        }
    }
    void Respond(int response) {
        struct Answer {
            GtkWidget* chooser;
            int response;
        };
        g_idle_add(
            [](gpointer data) -> gboolean {
                auto* answer = static_cast<Answer*>(data);
                gtk_dialog_response(GTK_DIALOG(answer->chooser), answer->response);
                delete answer;
                return G_SOURCE_REMOVE;
            },
            new Answer{m_chooser, response});
    }

    std::string m_folder;
    GtkWidget* m_chooser = nullptr;
    int m_tries = 100;
};

}  // namespace options_testing
