/*
 * A warning dialog says that a file name holds characters some plug-ins cannot read, and shows the
 * name if the caller gives one. The constructor does all the work, down to the bell; OK needs no
 * handler here because wxDialog closes itself on it, while Help and F1 open the topic and leave
 * the dialog up.
 */
#include "ViewerHelpersUI/UnicodeErrDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"

CUnicodeErrDlg::CUnicodeErrDlg(wxWindow* parent, const std::wstring& detail)
    : wxDialog(parent, wxID_ANY, "File name") {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(this, kIcon, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)), 0,
             wxALL, 10);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY,
                                 "The name of a file holds characters that some plug-ins cannot read.\n"
                                 "Rename the file with plain characters to use it with them."),
                0, wxTOP | wxRIGHT, 10);
    // With an empty detail neither control is created, so looking up kDetail then gives null.
    if (!detail.empty()) {
        column->Add(new wxStaticText(this, kDetailLabel, wxString(LoadResourceString(nullptr, 21679))), 0,
                    wxTOP, 8);
        // Cutting in the middle keeps the start of the path and the end of the file name visible.
        column->Add(new wxStaticText(this, kDetail, detail, wxDefaultPosition, wxSize(360, -1),
                                     wxST_ELLIPSIZE_MIDDLE),
                    0, wxTOP | wxRIGHT | wxEXPAND, 4);
    }
    row->Add(column, 1, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(row, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kHelp, "Help"));
    outer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(outer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpContext, this); }, kHelp);
    Bind(wxEVT_HELP, [this](wxHelpEvent&) { OpenHelpTopic(kHelpContext, this); });  // F1
    wxBell();
}
