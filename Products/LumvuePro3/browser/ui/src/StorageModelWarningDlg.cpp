/*
 * Asks what to do before a change goes into the picture file itself, and can save a copy first.
 * The dialog ends with the id of the clicked button, and ConfirmStorageModel turns that into 0 for
 * stop, 1 for going on with the same file, or 2 for Save As.
 */
#include "BrowserUI/StorageModelWarningDlg.h"

#include <memory>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "AppInterface/ILumvueApp.h"
#include "Controls/ProfileValues.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/SaveAs.h"

CStorageModelWarningDlg::CStorageModelWarningDlg(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Lumvue Pro") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY,
                                  "This picture is kept in a format that stores the changes in the file itself.\n"
                                  "Go on with the original, or save a copy under another name first?");
    sizer->Add(text, 0, wxALL, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    for (const auto& [id, label] : {std::pair{kGoOnButton, "&Go On"}, {kSaveAsButton, "&Save As..."},
                                    {wxID_CANCEL, "Cancel"}}) {
        auto* button = new wxButton(this, id, label);
        // The id is copied into the lambda, which outlives this loop's variables.
        button->Bind(wxEVT_BUTTON, [this, id = id](wxCommandEvent&) { EndModal(id); });
        buttons->Add(button, 0, wxLEFT, 6);
    }
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(sizer);
    SetAffirmativeId(kGoOnButton);
    // Escape and the window's close button then count as Cancel, which ConfirmStorageModel answers
    // with 0.
    SetEscapeId(wxID_CANCEL);
}

// A 2 with an empty newName means Save As was chosen while allowSaveAs is 0, and no copy was made
// here. A null item gives 0 without showing the dialog.
int ConfirmStorageModel(CStorageModelWarningDlg& dialog, DirEntryRefCountPtr item, wxWindow* owner,
                        std::wstring& newName, int allowSaveAs) {
    newName.clear();
    if (item.IsNull()) return 0;
    const int answer = dialog.ShowModal();
    if (answer == wxID_CANCEL) return 0;
    if (answer != CStorageModelWarningDlg::kSaveAsButton) return 1;
    if (!allowSaveAs) return 2;

    const std::wstring path = item->GetPath(true);
    const std::wstring key = GetLumvueApp() ? GetLumvueApp()->GetKeyPath() : ApplicationProfileKey();
    auto image = std::make_unique<Image>(path.c_str());
    CSaveAsRequest request;
    request.resources = GetDefaultResourceModule();
    request.owner = owner;
    // The request holds plain pointers into key and image, so both must live until SaveImageAs
    // returns.
    request.registryKey = key.c_str();
    request.dialogName = L"SaveOptions";
    request.document = image.get();
    request.path = path;
    // The save dialog runs; the picture keeps its full depth.
    request.highDepth = 1;
    request.silent = 0;
    if (!SaveImageAs(request)) return 0;
    // Saving C:\a.tif as C:\b.tif gives 2 and the new path; saving under the old path gives 1 and
    // leaves newName empty.
    if (!request.path.empty() && request.path != path) {
        newName = request.path;
        return 2;
    }
    return 1;
}
