/*
 * Lets the user pick the source of an import when several drives or cameras qualify.
 * ChooseImportSource gathers the candidates, settles the cases of none and one by itself, and
 * shows CImportDeviceSelectDlg for more. The dialog keeps a copy of the candidates and fills its
 * list when it opens; the chosen row is then used as an index into the caller's own vector, so
 * both must keep the same order.
 */
#include "ImportUI/ImportDeviceSelectDlg.h"

#include <optional>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/utils.h>

#include "Data/WiaController.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImportUI/ImportDialog.h"
#include "ImportUI/ImportPrepareDlg.h"

namespace {

constexpr unsigned kNoSourceText = 21427;
// The buttons' pane takes the whole client area; the buttons keep their size at the bottom right,
// the list follows every edge.
constexpr int kButtonPaneFlags = 32, kButtonAnchors = 58, kListAnchors = 15;
// Sizes before scaling; the constructor passes them through FromDIP, so they grow with the
// screen's DPI.
constexpr int kWidth = 360, kHeight = 230, kMargin = 10, kButtonWidth = 90, kButtonHeight = 30;

}  // namespace

CImportDeviceSelectDlg::CImportDeviceSelectDlg(wxWindow* parent, int kind, Labeller labeller)
    : wxDialog(parent, wxID_ANY, LoadResourceStringOr(nullptr, kTemplateId, L"Select the Source"), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_kind(kind),
      m_labeller(labeller ? std::move(labeller)
                          : Labeller([](const TDevice& device) { return GetImportSourceLabel(device.path, device.kind); })) {
    SetClientSize(FromDIP(wxSize(kWidth, kHeight)));
    const wxSize client = GetClientSize();
    const int margin = FromDIP(kMargin);
    const wxSize button = FromDIP(wxSize(kButtonWidth, kButtonHeight));
    // Placed from the bottom right. Unscaled, with a client area of 360 x 230: the buttons' top is
    // 230 - 10 - 30 = 190, OK starts at x = 360 - 10 - 90 = 260 and Cancel at 360 - 10 - 180 - 5 =
    // 165. The list is 340 x 170 and ends 10 above the buttons.
    const int buttonsTop = client.y - margin - button.y;
    // No sorting: the rows stay in the candidates' order, which the chosen row indexes.
    m_list = new wxListBox(this, kListId, wxPoint(margin, margin),
                           wxSize(client.x - 2 * margin, buttonsTop - 2 * margin), 0, nullptr, wxLB_SINGLE);
    new wxButton(this, wxID_CANCEL, wxEmptyString, wxPoint(client.x - margin - 2 * button.x - margin / 2, buttonsTop),
                 button);
    auto* ok = new wxButton(this, wxID_OK, wxEmptyString, wxPoint(client.x - margin - button.x, buttonsTop), button);
    ok->SetDefault();
    // The layout takes the present client size as its base, so this comes after the controls have
    // their places. The same size becomes the minimum, so the controls are never squeezed below
    // it.
    m_layout.Init(&m_host, client.x, client.y);
    const int pane = m_layout.AddPane(0, 0, kButtonPaneFlags);
    m_layout.AddControl(wxID_CANCEL, pane, kButtonAnchors);
    m_layout.AddControl(wxID_OK, pane, kButtonAnchors);
    m_layout.AddControl(kListId, 0, kListAnchors);
    SetMinClientSize(client);
    CentreOnParent();

    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        const wxSize size = GetClientSize();
        m_layout.Resize(size.x, size.y);
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOK(); });
    // The rows are filled when the dialog opens, so devices set before ShowModal only need to be
    // stored.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        event.Skip();
        Fill();
        if (test_events::Enabled())
            CallAfter([this] {
                const wxRect row = m_list->GetScreenRect();
                test_events::Event("import device choice shown")
                    .Add("rows", int(m_list->GetCount()))
                    .Add("list_x", row.x + row.width / 2 - GetScreenPosition().x)
                    .Add("list_y", row.y + FromDIP(8) - GetScreenPosition().y);
            });
    });
}

void CImportDeviceSelectDlg::SetDevices(const std::vector<TDevice>& devices) {
    // Called with the dialog's own vector this skips the copy and just refills a list that is
    // showing.
    if (&devices != &m_devices) m_devices = devices;
    if (IsShown()) Fill();
}

void CImportDeviceSelectDlg::Fill() {
    m_list->Clear();
    for (const TDevice& device : m_devices) m_list->Append(m_labeller(device));
    if (!m_devices.empty()) m_list->SetSelection(0);
}

int CImportDeviceSelectDlg::ShowModal() {
    // Cleared on each run, so that a cancelled dialog does not report the row of an earlier one.
    m_chosenRow = -1;
    return wxDialog::ShowModal();
}

void CImportDeviceSelectDlg::OnOK() {
    const int row = m_list->GetSelection();
    // Without a valid row the dialog stays open.
    if (row == wxNOT_FOUND || row >= int(m_devices.size())) return;
    // Row, kind, path and label are copied out before the modal loop ends, so the caller reads
    // them without touching the list.
    m_chosenRow = row;
    m_chosenKind = m_devices[size_t(row)].kind;
    m_chosenPath = m_devices[size_t(row)].path;
    m_chosenLabel = m_list->GetString(unsigned(row)).ToStdWstring();
    EndModal(wxID_OK);
}

// On entry kind says what to look for; on return it holds the kind of the chosen source, which may
// differ. The outputs count only with kImportSourceChosen.
int ChooseImportSource(int* kind, CDataManager* manager, std::wstring* path, std::wstring* label, wxWindow* parent,
                       CWIAController* devices) {
    if (!kind || !path || !label) return kImportSourceNone;
    if (*kind == kImportFolderKind) {
        const std::wstring folder = ChooseImportFolder(parent);
        if (folder.empty()) return kImportSourceNone;
        *path = folder;
        *label = CImportDrives::FromManager(manager).GetImportSourceLabel(folder, kImportFolderKind);
        return kImportSourceChosen;
    }
    // Made inside the wait cursor's block but declared outside it, because the labels further down
    // still ask it.
    std::optional<CImportDrives> drives;
    ImportSourceSearch search;
    {
        // The wait cursor goes before any message or dialog.
        wxBusyCursor busy;
        drives.emplace(CImportDrives::FromManager(manager));
        search = FindImportSources(*kind, manager, *drives, devices ? devices : CWIAController::GetInstance(manager));
    }
    std::vector<TDevice>& candidates = search.candidates;
    if (candidates.empty()) {
        // Here the caller gets its own answer and no message is shown.
        if (search.devicesKnown) return kImportSourceEmptyCamera;
        ShowMessageBox(parent,
                       LoadResourceStringOr(nullptr, kNoSourceText,
                                            L"No drive or camera with pictures to import was found."),
                       LoadResourceStringOr(nullptr, CImportPrepareDlg::kTemplateId, L"Import"), MB_OK | MB_ICONINFORMATION);
        return kImportSourceNone;
    }
    // A camera is kept by its device id, never by its name: two cameras of one model stay apart.
    const auto take = [&](const TDevice& chosen, const std::wstring& text) {
        *kind = chosen.kind;
        *path = chosen.kind == kImportCameraSource ? chosen.deviceID : chosen.path;
        *label = text;
        return path->empty() ? kImportSourceNone : kImportSourceChosen;
    };
    // A single candidate is taken without asking.
    if (candidates.size() == 1)
        return take(candidates.front(), drives->GetImportSourceLabel(candidates.front().path, candidates.front().kind));
    CImportDeviceSelectDlg dialog(parent, *kind,
                                  [&](const TDevice& device) { return drives->GetImportSourceLabel(device.path, device.kind); });
    dialog.SetDevices(candidates);
    if (dialog.ShowModal() != wxID_OK) return kImportSourceNone;
    // The row fits this vector because the dialog was given the same candidates and its list is
    // unsorted.
    return take(candidates[size_t(dialog.GetChosenRow())], dialog.GetChosenLabel());
}
