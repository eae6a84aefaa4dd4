/*
 * Gives the wizard pages their common pieces: fonts, step pictures, detail rows, page texts and
 * the events that tell a test where the buttons are. Layout and filling are tied by control ids:
 * AddDetailsRow makes an empty value text under an id, and SetPageText or ShowUnitTexts later
 * finds it by that id. PumpDialogMessages keeps the window alive while work holds its thread.
 */
#include "MaintenanceUI/BackupHelpersUI.h"

#include <wx/artprov.h>
#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/evtloop.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include "ControlsUI/PropertySheetWithHelp.h"
#include "Maintenance/BackupHelpers.h"
#include "Maintenance/BackupWizardFlow.h"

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

wxBitmap StepIconBitmap(int icon) {
    switch (icon) {
    case 6056: return wxArtProvider::GetBitmap(wxART_GO_FORWARD, wxART_MENU);
    case 6057: return wxArtProvider::GetBitmap(wxART_TICK_MARK, wxART_MENU);
    case 6058: return wxArtProvider::GetBitmap(wxART_ERROR, wxART_MENU);
    // An unknown number gives an empty bitmap, so SetStepIcon clears the picture with it.
    default: return wxNullBitmap;
    }
}

void SetStepIcon(wxWindow* window, int icon, int control) {
    if (auto* bitmap = window ? dynamic_cast<wxStaticBitmap*>(window->FindWindow(control)) : nullptr)
        bitmap->SetBitmap(StepIconBitmap(icon));
}

void PumpDialogMessages(wxWindow* window) {
    if (!window) return;
    // Inside the wizard's modal loop, or a loop of its own when none runs.
    const wxEventLoopGuarantor loop;
    // User input is let through so that a Cancel click is handled during a long run. Handlers
    // therefore run inside this call, and callers must expect their own state to have changed when
    // it returns.
    wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT | wxEVT_CATEGORY_TIMER);
}

void InstallBackupDateFormatter() {
    SetBackupDateFormatter([](const SYSTEMTIME& time) {
        // SYSTEMTIME counts months from 1 and wxDateTime::Month from 0, so March arrives as 3 and
        // becomes 2.
        const wxDateTime date(wxDateTime::wxDateTime_t(time.wDay), wxDateTime::Month(time.wMonth - 1), int(time.wYear),
                              wxDateTime::wxDateTime_t(time.wHour), wxDateTime::wxDateTime_t(time.wMinute),
                              wxDateTime::wxDateTime_t(time.wSecond));
        if (!date.IsValid()) return std::wstring();
        return date.Format("%B %d %Y %H:%M:%S").ToStdWstring();
    });
}

wxFlexGridSizer* MakeDetailsGrid() {
    auto* grid = new wxFlexGridSizer(2, wxSize(12, 6));
    // The value column takes the spare width; the captions keep theirs.
    grid->AddGrowableCol(1);
    return grid;
}

void AddDetailsRow(wxWindow* parent, wxFlexGridSizer* grid, const wxString& caption, int valueId, int captionId) {
    grid->Add(new wxStaticText(parent, captionId, caption), 0, wxALIGN_TOP);
    // Without auto-resize a long value does not widen the page. It is shortened in the middle, so
    // a path keeps its start and its end.
    grid->Add(new wxStaticText(parent, valueId, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE),
              1, wxEXPAND);
}

wxChoice* CaptionedChoice(wxWindow* parent, wxBoxSizer* column, const wxString& caption, int id) {
    column->Add(new wxStaticText(parent, wxID_ANY, caption), 0, wxBOTTOM, parent->FromDIP(4));
    auto* choice = new wxChoice(parent, id);
    column->Add(choice, 0, wxEXPAND | wxBOTTOM, parent->FromDIP(12));
    return choice;
}

void SetPageText(wxWindow* page, int id, const std::wstring& text) {
    // An id that is absent or belongs to another kind of control is passed over silently.
    auto* control = dynamic_cast<wxStaticText*>(page->FindWindow(id));
    if (!control) return;
    control->SetLabel(wxString(text));
    control->GetParent()->Layout();
}

void ShowUnitTexts(wxWindow* page, const BackupUnitTexts& texts, int database, int contents, int scope, int scopeLabel) {
    SetPageText(page, database, texts.database);
    SetPageText(page, contents, texts.contents);
    SetPageText(page, scope, texts.scope);
    // The value and its caption are hidden together, so a backup of the catalog alone leaves no
    // caption without a value.
    for (int id : {scope, scopeLabel})
        if (wxWindow* control = page->FindWindow(id)) {
            control->Show(!texts.catalogOnly);
            control->GetParent()->Layout();
        }
}

void TellWizardPage(CWizard97Page& page, const char* name, std::function<void(test_events::Event&)> describe) {
    // Deferred so that positions are read after the page change has been laid out. The name is
    // copied because the caller's pointer may be gone by then. The call is queued on the page
    // itself, so it is dropped if the page is destroyed first.
    page.CallAfter([&page, name = std::string(name), describe = std::move(describe)] {
        test_events::Event event(name);
        event.Add("page", page.GetTemplateId());
        CPropertySheetWithHelp& sheet = page.Sheet();
        const std::pair<const char*, wxWindow*> buttons[] = {
            {"next", sheet.GetNextButton()}, {"back", sheet.GetBackButton()}, {"help", sheet.FindWindow(wxID_HELP)},
            {"cancel", sheet.FindWindow(wxID_CANCEL)}};
        for (const auto& [key, button] : buttons)
            if (button) AddWizardPlace(event, key, sheet, button);
        if (describe) describe(event);
    });
}

void AddWizardPlace(test_events::Event& event, const std::string& key, const wxWindow& sheet, wxWindow* window) {
    const wxRect rect = window->GetScreenRect();
    // A button at screen (500, 400) sized 80 by 24 has its middle at (540, 412); with the sheet's
    // client area starting at (300, 200) that is reported as (240, 212).
    const wxPoint middle = sheet.ScreenToClient(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    event.Add(key + "x", middle.x).Add(key + "y", middle.y);
}
