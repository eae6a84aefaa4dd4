/*
 * Runs the options page for the tray icon, the start folder and the main window's habits. Most
 * check boxes are tied to m_values by validators and move with UpdateData; the box for starting in
 * the last folder and the folder text are handled by hand. The tray box governs two dependent
 * boxes, which are enabled on load, on each click and on restore. The folder lives in m_values as
 * an item list, and ShowFolder turns it into text after each change. SaveOptions passes everything
 * to Save, together with the global options and the colour scheme function.
 */
#include "OptionsDialogUI/OptionsNewBrowserDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ChromeUI/UiDrawing.h"
#include "Controls/AlphaBitmapHelper.h"
#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/ParentBackground.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "LumvueApp/AppRoutines.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "Options/Options.h"
#include "FolderButtonIcon.h"
#include "PageText.h"
#include "PageValidator.h"

namespace {
// The page's labels in the bundle.
enum : UINT {
    // Numbered upwards from the first name: kStartGroupText is 30414 and kExceptionFilterText is
    // 30420. New names belong at the end, or the later labels move.
    kTrayGroupText = 30410, kShowTrayIconText, kRunInTrayText, kRunOnStartupText, kStartGroupText,
    kStartInLastDirText, kDefaultFolderText, kWindowGroupText, kFullPathInTitleText, kClearHistoryText,
    kExceptionFilterText
};
}  // namespace

// Returns 1 when the label was set. A null window, a null list or a list without a path gives 0
// and leaves the old label standing.
int ShowItemIdListPath(wxWindow* window, LPCITEMIDLIST list) {
    std::wstring text;
    if (!window || !list || !GetPathFromPidl(list, text)) return 0;
    window->SetLabel(text);
    return 1;
}

COptionsNewBrowserDlg::COptionsNewBrowserDlg(COptions* options, CGlobalOptions* global)
    : COptionsDlgTemplate(kPageNumber, kNameId, options), m_global(global), m_applyScheme(&ApplyUiColorScheme) {}

COptionsNewBrowserDlg::~COptionsNewBrowserDlg() {
    if (HasWindow())
        if (wxWindow* button = FindWindow(kPickFolder)) DestroyButtonImageList(button);
}

void COptionsNewBrowserDlg::CreateControls() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Builds one titled group from rows of id, label, bound int and indent, adds it to the column
    // and returns it, so that the caller can append more. A null int means no validator; an indent
    // of 24 sets a box under the one it depends on.
    auto box = [&](UINT title, std::initializer_list<std::tuple<int, UINT, int*, int>> rows) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, PageText(title));
        for (const auto& [id, label, member, indent] : rows) {
            auto* check = new wxCheckBox(group->GetStaticBox(), id, PageText(label));
            if (member) check->SetValidator(IntValidator(member));
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->AddSpacer(indent);
            row->Add(check);
            group->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, 5);
        }
        column->Add(group, 0, wxEXPAND | wxALL, 3);
        return group;
    };
    box(kTrayGroupText, {{kShowTrayIcon, kShowTrayIconText, &m_values[kBrowserShowTrayIcon], 0},
                         {kRunInTray, kRunInTrayText, &m_values[kBrowserRunInTray], 24},
                         {kRunOnStartup, kRunOnStartupText, &m_values[kBrowserRunOnStartup], 24}})
        ->AddSpacer(5);
    wxStaticBoxSizer* start = box(kStartGroupText, {{kStartInLastDir, kStartInLastDirText, nullptr, 0}});
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(new wxStaticText(start->GetStaticBox(), wxID_ANY, PageText(kDefaultFolderText)), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // The fixed width and wxST_NO_AUTORESIZE keep a long path from stretching the page; it is cut
    // with an ellipsis instead.
    m_folderText = new wxStaticText(start->GetStaticBox(), kDefaultFolder, wxString(), wxDefaultPosition,
                                    wxSize(300, -1), wxST_ELLIPSIZE_END | wxST_NO_AUTORESIZE);
    folderRow->Add(m_folderText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* pick = new wxButton(start->GetStaticBox(), kPickFolder, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxBU_EXACTFIT);
    // The button shows only an icon: its tip says what it does.
    pick->SetToolTip(PageText(kPickerTitle));
    folderRow->Add(pick);
    start->Add(folderRow, 0, wxEXPAND | wxALL, 5);
    box(kWindowGroupText, {{kFullPathInTitle, kFullPathInTitleText, &m_values[kBrowserFullPathInTitle], 0},
                           {kClearHistory, kClearHistoryText, &m_values[kBrowserClearHistory], 0},
                           {kExceptionFilter, kExceptionFilterText, &m_values[kBrowserExceptionFilter], 0}})
        ->AddSpacer(5);
    SetSizer(column);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnTrayIcon(); }, kShowTrayIcon);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPickFolder(); }, kPickFolder);
}

bool COptionsNewBrowserDlg::OnInitDialog() {
    COptionsDlgTemplate::OnInitDialog();
    SetFolderButtonIcon(FindWindow(kPickFolder));
    return true;
}

void COptionsNewBrowserDlg::EnableTraySwitches(bool on) {
    FindWindow(kRunInTray)->Enable(on);
    FindWindow(kRunOnStartup)->Enable(on);
}

void COptionsNewBrowserDlg::ShowFolder() { ShowItemIdListPath(m_folderText, m_values.Folder()); }

void COptionsNewBrowserDlg::LoadOptions() {
    m_values.Load(*GetOptions(), m_global);
    dynamic_cast<wxCheckBox*>(FindWindow(kStartInLastDir))->SetValue(m_values[kBrowserStartInLastDir] != 0);
    EnableTraySwitches(m_values[kBrowserShowTrayIcon] != 0);
    ShowFolder();
}

void COptionsNewBrowserDlg::OnTrayIcon() {
    // Collects the ticks made since the last transfer. Otherwise the UpdateData(false) at the end
    // would overwrite them with older values.
    UpdateData(true);
    const bool on = m_values[kBrowserShowTrayIcon] != 0;
    m_values.SetTrayIcon(on);
    EnableTraySwitches(on);
    // Refills the boxes from the table after SetTrayIcon(false), so that they agree with what the
    // table now holds.
    if (!on) UpdateData(false);
}

void COptionsNewBrowserDlg::OnPickFolder() {
    ITEMIDLIST* picked = nullptr;
    if (!BrowseForFolder(this, LoadResourceString(nullptr, kPickerTitle).c_str(), m_values.Folder(), &picked, false))
        return;
    // The list is freed on the next line, so m_values must not hold on to this pointer. ShowFolder
    // then reads the folder from m_values, not from the pick.
    m_values.SetFolder(picked);
    FreeItemIdList(picked);
    ShowFolder();
}

void COptionsNewBrowserDlg::SaveOptions() {
    // This box has no validator, so its tick has to enter the table before Save reads it.
    m_values[kBrowserStartInLastDir] = dynamic_cast<wxCheckBox*>(FindWindow(kStartInLastDir))->GetValue() ? 1 : 0;
    if (m_values.Save(*GetOptions(), m_global, m_applyScheme) > 0) SetModified(1);
}

void COptionsNewBrowserDlg::RestoreDefaults() {
    m_values.RestoreDefaults();
    // Set by hand for the same reason; the boxes with validators follow with UpdateData(false) at
    // the end.
    dynamic_cast<wxCheckBox*>(FindWindow(kStartInLastDir))->SetValue(false);
    EnableTraySwitches(false);
    ShowFolder();
    UpdateData(false);
}

void COptionsNewBrowserDlg::AddChangeFlags(int* flags) { *flags |= int(kChangeBrowser); }
