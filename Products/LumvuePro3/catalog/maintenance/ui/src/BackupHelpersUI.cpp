#include "MaintenanceUI/BackupHelpersUI.h"

#include <wx/datetime.h>
#include <wx/evtloop.h>
#include <wx/settings.h>
#include <wx/window.h>

#include "Maintenance/BackupHelpers.h"

wxFont MakeTitleFont() {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // A face the system lacks keeps the message font's own; the face goes first, since it
    // replaces the font's whole description.
    const wxString face = font.GetFaceName();
    if (!font.SetFaceName("Verdana Bold")) font.SetFaceName(face);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    font.SetPointSize(12);
    return font;
}

void PumpDialogMessages(wxWindow* window) {
    if (!window) return;
    // Inside the wizard's modal loop, or a loop of its own when none runs.
    const wxEventLoopGuarantor loop;
    wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT | wxEVT_CATEGORY_TIMER);
}

void InstallBackupDateFormatter() {
    SetBackupDateFormatter([](const SYSTEMTIME& time) {
        const wxDateTime date(wxDateTime::wxDateTime_t(time.wDay), wxDateTime::Month(time.wMonth - 1), int(time.wYear),
                              wxDateTime::wxDateTime_t(time.wHour), wxDateTime::wxDateTime_t(time.wMinute),
                              wxDateTime::wxDateTime_t(time.wSecond));
        if (!date.IsValid()) return std::wstring();
        return date.Format("%B %d %Y %H:%M:%S").ToStdWstring();
    });
}
