/*
 * Edits the memory card settings in three radio groups and opens further dialogs for naming,
 * deletion and the general acquire options. The radios are written to the caller's
 * AcquireSyncSettings only by OnConfirm. The naming and deletion dialogs put their results into
 * the same settings as soon as they are accepted, whichever way this dialog closes afterwards. It
 * ends with its own result codes, kConfirmId and kCancelled, which the code that shows it has to
 * compare against.
 */
#include "ImportUI/AcquireSyncSettingsDiag.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "Browser/IBrowser.h"
#include "Browser/OptionsDialogs.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "ImportUI/AcquireName.h"
#include "ImportUI/AcquireSyncDeleteSettings.h"
#include "Foundation/ItemIdList.h"

namespace {

// A radio group in a box: the first radio starts the group.
wxStaticBoxSizer* RadioGroup(wxWindow* parent, const wxString& title, const int* ids, const wxString* labels, size_t count,
                             wxRadioButton** radios, wxButton* button) {
    // The arrays ids, labels and radios must each hold count entries; the created buttons are
    // handed back through radios. They are children of parent, so their events and FindWindow
    // lookups work from the dialog.
    auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, title);
    for (size_t i = 0; i < count; ++i) {
        radios[i] = new wxRadioButton(parent, ids[i], labels[i], wxDefaultPosition, wxDefaultSize,
                                      i == 0 ? wxRB_GROUP : 0);
        // The extra button shares a row with the last radio, the choice it belongs to. With count
        // 3 that is i == 2; with a null button each radio gets a plain row.
        if (button && i + 1 == count) {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(radios[i], 1, wxALIGN_CENTER_VERTICAL);
            row->Add(button, 0, wxLEFT, parent->FromDIP(8));
            box->Add(row, 0, wxEXPAND | wxALL, parent->FromDIP(4));
        } else {
            box->Add(radios[i], 0, wxALL, parent->FromDIP(4));
        }
    }
    return box;
}

}  // namespace

CACQUIRE_SYNC_SETTINGSDIAG::CACQUIRE_SYNC_SETTINGSDIAG(wxWindow* parent, AcquireSyncSettings* settings, IBrowser* frame)
    : wxDialog(parent, wxID_ANY, "Memory Card Acquire Settings"), m_settings(settings), m_frame(frame) {
    SetName("AcquireSyncSettingsDiag");
    auto* column = new wxBoxSizer(wxVERTICAL);

    const int chooseIds[2] = {kChooseNewId, kChooseShowId};
    const wxString chooseLabels[2] = {_("Acquire only the ne&w files, without showing them"),
                                      _("&Show the files to choose from on every run")};
    // RadioGroup fills an array, so this pair goes through a local one before it is kept in two
    // named members.
    wxRadioButton* choose[2] = {};
    column->Add(RadioGroup(this, _("Files"), chooseIds, chooseLabels, 2, choose, nullptr), 0, wxEXPAND | wxALL, FromDIP(10));
    m_chooseNew = choose[0];
    m_chooseShow = choose[1];

    auto* namingButton = new wxButton(this, kNamingButton, _("&Naming..."));
    const wxString destinationLabels[3] = {_("&Ask for the folder on every run"), _("Put them in &My Pictures"),
                                           _("Use the s&tored folder and naming")};
    column->Add(RadioGroup(this, _("Destination"), kDestinationIds, destinationLabels, 3, m_destinations, namingButton), 0,
                wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));

    auto* deleteButton = new wxButton(this, kDeleteButton, _("De&letion..."));
    const wxString deleteLabels[3] = {_("As&k after every acquisition"), _("&Delete every acquired file"),
                                      _("As the deletion &options say")};
    column->Add(RadioGroup(this, _("Files on the card"), kDeleteIds, deleteLabels, 3, m_deletes, deleteButton), 0,
                wxEXPAND | wxALL, FromDIP(10));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kOptionsButton, _("Acquire O&ptions...")));
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, kConfirmId, _("OK"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxLEFT, FromDIP(6));
    buttons->Add(new wxButton(this, kCancelId, _("Cancel")), 0, wxLEFT, FromDIP(6));
    buttons->Add(new wxButton(this, kHelpId, _("&Help")), 0, wxLEFT, FromDIP(6));
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizerAndFit(column);
    // Names the button that Escape presses, so the key ends the dialog through the same handler as
    // a click on Cancel.
    SetEscapeId(kCancelId);

    const AcquireSyncSettings& from = *m_settings;
    (from.ChooseImages == 0 ? m_chooseNew : m_chooseShow)->SetValue(true);
    // A stored mode outside 0 to 2 selects the first radio instead of reading past the array: 5
    // shows as 0, and OnConfirm then stores 0 unless the user picks another.
    m_destinations[from.DestinationMode >= 0 && from.DestinationMode < 3 ? from.DestinationMode : 0]->SetValue(true);
    m_deletes[from.DeleteMode >= 0 && from.DeleteMode < 3 ? from.DeleteMode : 0]->SetValue(true);
    // Setting a radio from code raises no event, so the buttons are brought into line here. All
    // three buttons must exist by now, because UpdateButtons uses the FindWindow results without a
    // null check.
    UpdateButtons();

    // The two radios of the Files group are left out, since no button depends on them.
    for (const int* ids : {kDestinationIds, kDeleteIds})
        for (int i = 0; i < 3; ++i) Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateButtons(); }, ids[i]);
    Bind(wxEVT_BUTTON, &CACQUIRE_SYNC_SETTINGSDIAG::OnNaming, this, kNamingButton);
    Bind(wxEVT_BUTTON, &CACQUIRE_SYNC_SETTINGSDIAG::OnDeleteOptions, this, kDeleteButton);
    Bind(wxEVT_BUTTON, &CACQUIRE_SYNC_SETTINGSDIAG::OnOptions, this, kOptionsButton);
    Bind(wxEVT_BUTTON, &CACQUIRE_SYNC_SETTINGSDIAG::OnConfirm, this, kConfirmId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kCancelled); }, kCancelId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpTopic, this); }, kHelpId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenHelpTopic(kHelpTopic, this); }, wxID_HELP);
    // Escape and the close box cancel like 10089.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(kCancelled); });
    CentreOnParent();
}

void CACQUIRE_SYNC_SETTINGSDIAG::UpdateButtons() {
    // Index 2 is the last radio of its group, the one that stands beside the button.
    FindWindow(kNamingButton)->Enable(m_destinations[2]->GetValue());
    FindWindow(kDeleteButton)->Enable(m_deletes[2]->GetValue());
    // The options dialog needs the frame it was opened for.
    FindWindow(kOptionsButton)->Enable(m_frame && m_frame->GetOptions() && GetOptionsDialogs());
}

// Copies the settings into the dialog's members before ShowModal and back only after OK, so a
// cancelled naming dialog changes nothing. Template and folder go in through the preset members
// and come back through m_template and m_folderPath.
void CACQUIRE_SYNC_SETTINGSDIAG::OnNaming(wxCommandEvent&) {
    CAcquireName dialog(this, m_frame ? m_frame->GetOptions() : nullptr, m_frame ? m_frame->GetDataManager() : nullptr);
    dialog.m_renameMode = m_settings->Rename;
    dialog.m_autoRotate = m_settings->AutoRotate;
    dialog.m_extraChoice = m_settings->ExtraChoice;
    dialog.m_subfolderChoice = m_settings->SubfolderChoice;
    dialog.m_presetTemplate = AcquireSyncText(m_settings->Template);
    // An empty stored folder leaves the dialog's preset folder as its constructor made it.
    if (const std::wstring folder = AcquireSyncText(m_settings->DestinationFolder); !folder.empty())
        dialog.m_presetFolder = CPidl(GetItemIdListFromPath(folder.c_str()), FALSE);
    if (dialog.ShowModal() != wxID_OK) return;
    m_settings->Rename = dialog.m_renameMode;
    m_settings->AutoRotate = dialog.m_autoRotate;
    m_settings->ExtraChoice = dialog.m_extraChoice;
    SetAcquireSyncText(m_settings->Template, dialog.m_template);
    SetAcquireSyncText(m_settings->DestinationFolder, dialog.m_folderPath);
    m_settings->SubfolderChoice = dialog.m_subfolderChoice;
    // This only moves the radio; DestinationMode itself is written by OnConfirm.
    m_destinations[2]->SetValue(true);
    UpdateButtons();
}

void CACQUIRE_SYNC_SETTINGSDIAG::OnDeleteOptions(wxCommandEvent&) {
    // This dialog gets the settings pointer and writes the fields itself on OK, so nothing is
    // copied back here as it is in OnNaming.
    CAcquireSyncDeleteSettings dialog(this, m_settings);
    if (dialog.ShowModal() != wxID_OK) return;
    m_deletes[2]->SetValue(true);
    UpdateButtons();
}

void CACQUIRE_SYNC_SETTINGSDIAG::OnOptions(wxCommandEvent&) {
    IOptionsDialogs* dialogs = GetOptionsDialogs();
    // RunOptions takes the frame and its options by reference, so both pointers must be known to
    // be set before they are dereferenced.
    if (!dialogs || !m_frame || !m_frame->GetOptions()) return;
    // The acquire options' page is asked for; the dialog shows its first page while it has none.
    dialogs->RunOptions(*m_frame, *m_frame->GetOptions(), 1, kAcquireOptionsPage);
    // The order matters: the parent is raised first, so that this dialog ends up in front of it.
    if (wxWindow* parent = GetParent()) parent->Raise();
    Raise();
}

void CACQUIRE_SYNC_SETTINGSDIAG::OnConfirm(wxCommandEvent&) {
    // The constructor treats nonzero values of ChooseImages alike, and here they come back as 1.
    m_settings->ChooseImages = m_chooseNew->GetValue() ? 0 : 1;
    // Both groups have three radios, so one loop serves them; the radio that is on gives its index
    // as the mode.
    for (int i = 0; i < 3; ++i) {
        if (m_destinations[i]->GetValue()) m_settings->DestinationMode = i;
        if (m_deletes[i]->GetValue()) m_settings->DeleteMode = i;
    }
    test_events::Event("acquire card settings confirmed")
        .Add("destination", m_settings->DestinationMode)
        .Add("delete", m_settings->DeleteMode);
    // The settings must be complete before this call, as it lets ShowModal return to the caller.
    EndModal(kConfirmId);
}
