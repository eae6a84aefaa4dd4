#include "FoundationUI/AssociationQuestion.h"

#include <wx/richmsgdlg.h>

#include "FoundationUI/UiThread.h"

shell::AssociationQuestion AssociationQuestionFor(std::wstring programTitle) {
    return [programTitle = std::move(programTitle)](const std::vector<std::string>& types, bool& keepChecking) {
        auto answer = shell::AssociationAnswer::Cancel;
        bool keep = keepChecking;
        const bool asked = RunOnUiThreadAndWait([&] {
            wxString list;
            for (const std::string& type : types) list += (list.empty() ? "" : ", ") + wxString::FromUTF8(type);
            // Owned by no frame: a frame that closes while the question is open would delete it,
            // and it lives on this stack.
            wxRichMessageDialog dialog(nullptr,
                                       wxString(programTitle) + "'s viewer is not the default program for these picture types: " +
                                           list + ".\nMake it their default?",
                                       wxString(programTitle), wxYES_NO | wxICON_QUESTION | wxDIALOG_NO_PARENT);
            dialog.ShowCheckBox("Check the picture types at every start", keep);
            answer = dialog.ShowModal() == wxID_YES ? shell::AssociationAnswer::Yes : shell::AssociationAnswer::No;
            keep = dialog.IsCheckBoxChecked();
        });
        if (!asked) return shell::AssociationAnswer::Cancel;
        keepChecking = keep;
        return answer;
    };
}
