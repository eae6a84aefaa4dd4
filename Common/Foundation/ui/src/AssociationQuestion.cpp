/*
 * Builds two question callbacks that offer to make the viewer the default program for picture
 * types, one with a modal dialog and one with an info bar. Both hand their widget work to the UI
 * thread and block the calling thread until it is done. When that wait is cancelled they return
 * Cancel and leave keepChecking as it was. The bar version needs a worker thread as its caller,
 * since its answer arrives later through the bar's events.
 */
#include "FoundationUI/AssociationQuestion.h"

#include <algorithm>
#include <memory>

#include <wx/infobar.h>
#include <wx/richmsgdlg.h>

#include <gtk/gtk.h>

#include "Foundation/TestEvents.h"
#include "FoundationUI/UiThread.h"

namespace {

wxString QuestionText(const std::wstring& programTitle, const std::vector<std::string>& types) {
    wxString list;
    // The separator is chosen while the list is still empty or not, so "image/png" and "image/bmp"
    // give "image/png, image/bmp" with no leading comma.
    for (const std::string& type : types) list += (list.empty() ? "" : ", ") + wxString::FromUTF8(type);
    return wxString(programTitle) + "'s viewer is not the default program for these picture types: " + list +
           ".\nMake it their default?";
}

// The bar's one line: the types by their short names ("image/jpeg" is JPEG), the question first.
wxString BarText(const std::wstring& programTitle, const std::vector<std::string>& types) {
    wxString list;
    for (size_t i = 0; i < types.size(); ++i) {
        // Upper-casing comes before the prefix test, which looks for a capital "X-": "image/x-tga"
        // becomes "X-TGA" and then "TGA".
        wxString name = wxString::FromUTF8(types[i]).AfterLast('/').Upper();
        if (name.StartsWith("X-")) name = name.Mid(2);
        // Testing i == 0 first keeps a single type free of " and "; three types read "JPEG, PNG
        // and TGA".
        list += (i == 0 ? "" : i + 1 == types.size() ? " and " : ", ") + name;
    }
    return "Make " + wxString(programTitle) + "'s viewer the default program for " + list + " pictures?";
}

}  // namespace

shell::AssociationQuestion AssociationQuestionFor(std::wstring programTitle) {
    return [programTitle = std::move(programTitle)](const std::vector<std::string>& types, bool& keepChecking) {
        auto answer = shell::AssociationAnswer::Cancel;
        // The dialog works on a copy, so the caller's flag changes only after the question was
        // really shown.
        bool keep = keepChecking;
        const bool asked = RunOnUiThreadAndWait([&] {
            // Owned by no frame: a frame that closes while the question is open would delete it,
            // and it lives on this stack.
            wxRichMessageDialog dialog(nullptr, QuestionText(programTitle, types), wxString(programTitle),
                                       wxYES_NO | wxICON_QUESTION | wxDIALOG_NO_PARENT);
            dialog.ShowCheckBox("Check the picture types at every start", keep);
            // Any result other than Yes counts as No, so Cancel is left to mean that the dialog
            // never ran.
            answer = dialog.ShowModal() == wxID_YES ? shell::AssociationAnswer::Yes : shell::AssociationAnswer::No;
            keep = dialog.IsCheckBoxChecked();
        });
        if (!asked) return shell::AssociationAnswer::Cancel;
        keepChecking = keep;
        return answer;
    };
}

shell::AssociationQuestion AssociationQuestionInBar(std::wstring programTitle, std::function<wxInfoBar*()> bar) {
    return [programTitle = std::move(programTitle), bar = std::move(bar)](const std::vector<std::string>& types,
                                                                            bool& keepChecking) {
        // Shared with the bar's handlers, which may outlive this call (a cancelled wait).
        auto answer = std::make_shared<shell::AssociationAnswer>(shell::AssociationAnswer::Cancel);
        const wxString text = BarText(programTitle, types);
        const bool answered = RunOnUiThreadAndWaitForDone([&bar, text, answer](std::function<void()> done) {
            wxInfoBar* infoBar = bar ? bar() : nullptr;
            // Calling done without an answer ends the wait with Cancel still stored; returning
            // without it would leave the worker waiting.
            if (!infoBar) return done();
            // The bar's buttons are the desktop's own: an underlined letter is marked with "_".
            infoBar->AddButton(kAssociationBarYes, "_Yes");
            infoBar->AddButton(kAssociationBarNo, "_No");
            infoBar->AddButton(kAssociationBarNever, "_Don't Ask Again");
            // A click answers and leaves the keys where the user works: a button that took them
            // would take them away with the bar.
            if (GtkWidget* area = infoBar->GetHandle() && GTK_IS_INFO_BAR(infoBar->GetHandle())
                                      ? gtk_info_bar_get_action_area(GTK_INFO_BAR(infoBar->GetHandle()))
                                      : nullptr) {
                // The returned list belongs to the caller but the buttons in it do not, so only
                // the list is freed.
                GList* buttons = gtk_container_get_children(GTK_CONTAINER(area));
                for (GList* b = buttons; b; b = b->next) gtk_widget_set_focus_on_click(GTK_WIDGET(b->data), FALSE);
                g_list_free(buttons);
            }
            infoBar->Bind(wxEVT_BUTTON, [infoBar, answer, done](wxCommandEvent& event) {
                const int id = event.GetId();
                // Clicks on buttons that are not part of this question are passed on to other
                // handlers.
                if (id != kAssociationBarYes && id != kAssociationBarNo && id != kAssociationBarNever) {
                    event.Skip();
                    return;
                }
                *answer = id == kAssociationBarYes ? shell::AssociationAnswer::Yes : shell::AssociationAnswer::No;
                // The buttons are taken off so that the next use of the same bar does not show
                // them again or add them twice.
                for (int button : {kAssociationBarYes, kAssociationBarNo, kAssociationBarNever})
                    infoBar->RemoveButton(button);
                infoBar->Dismiss();
                test_events::Event("question answered")
                    .Add("button", id == kAssociationBarYes ? "yes" : id == kAssociationBarNo ? "no" : "never");
                // This releases the waiting worker, which reads *answer next, so the answer has to
                // be stored before it.
                done();
            });
            infoBar->Bind(wxEVT_DESTROY, [infoBar, done](wxWindowDestroyEvent& event) {
                event.Skip();
                // Destroy events of child windows travel up to the bar as well, hence the check of
                // the event's object. After a click this extra done has no effect.
                if (event.GetEventObject() == infoBar) done();  // unanswered: "cancel"
            });
            infoBar->ShowMessage(text, wxICON_QUESTION);
            test_events::Event("question shown").Add("text", text.utf8_string());
        });
        // A completed wait can still hold Cancel, when there was no bar or it was destroyed
        // unanswered. "No" and "Don't Ask Again" look the same from here on: both return No and
        // clear keepChecking.
        if (!answered || *answer == shell::AssociationAnswer::Cancel) return shell::AssociationAnswer::Cancel;
        keepChecking = false;  // answered: the start-up check asks no more
        return *answer;
    };
}

// Text that wraps makes the bar taller at a narrow width, so GTK is asked for the height at
// exactly this width. The larger value wins: natural 64 against a best size of 40 gives 64. With
// no widget or a width of 0 or less, natural stays 0 and the best size decides.
int InfoBarHeightFor(wxInfoBar& bar, int width) {
    int minimum = 0, natural = 0;
    if (GtkWidget* widget = bar.GetHandle(); widget && width > 0)
        gtk_widget_get_preferred_height_for_width(widget, width, &minimum, &natural);
    return std::max(natural, bar.GetBestSize().y);
}
