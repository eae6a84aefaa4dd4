#include "BrowserUI/SyncScheduleDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include <algorithm>

CSyncScheduleDialog::CSyncScheduleDialog(wxWindow* parent, const std::wstring& jobName,
                                         const synctask::TaskSchedule& schedule)
    : wxDialog(parent, wxID_ANY, wxString(jobName) + " Properties", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      schedule_(schedule) {
    SetName("SyncSchedule");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "&Runs at (one calendar time a line, such as \"*-*-* 00:00:00\"):"), 0,
               wxLEFT | wxRIGHT | wxTOP, 10);
    wxString lines;
    for (const std::wstring& trigger : schedule.triggers) lines += wxString(trigger) + "\n";
    triggers_ = new wxTextCtrl(this, wxID_ANY, lines, wxDefaultPosition, wxSize(360, 90), wxTE_MULTILINE);
    sizer->Add(triggers_, 1, wxEXPAND | wxALL, 10);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Priority (0 normal, 19 lowest):"), 0, wxALIGN_CENTER_VERTICAL);
    priority_ = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 19,
                               std::clamp(schedule.priority, 0, 19));
    grid->Add(priority_);
    grid->Add(new wxStaticText(this, wxID_ANY, "Stop a run after (&hours):"), 0, wxALIGN_CENTER_VERTICAL);
    maxHours_ = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 999,
                               int(std::max<uint32_t>(1, schedule.maxRunSeconds / 3600)));
    grid->Add(maxHours_);
    sizer->Add(grid, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    CentreOnParent();
}

synctask::TaskSchedule CSyncScheduleDialog::Schedule() const {
    synctask::TaskSchedule schedule = schedule_;
    schedule.triggers.clear();
    wxStringTokenizer lines(triggers_->GetValue(), "\n");
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken().Trim().Trim(false);
        if (!line.empty()) schedule.triggers.push_back(line.ToStdWstring());
    }
    schedule.priority = priority_->GetValue();
    schedule.maxRunSeconds = uint32_t(maxHours_->GetValue()) * 3600u;
    return schedule;
}

void InstallSyncScheduleDialog() {
    synctask::SetScheduleEditor([](const std::wstring& jobName, synctask::TaskSchedule& schedule) {
        wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        if (wxWindow* active = wxGetActiveWindow()) parent = wxGetTopLevelParent(active);
        CSyncScheduleDialog dialog(parent, jobName, schedule);
        if (dialog.ShowModal() != wxID_OK) return false;
        schedule = dialog.Schedule();
        return true;
    });
}

void RemoveSyncScheduleDialog() { synctask::SetScheduleEditor({}); }
