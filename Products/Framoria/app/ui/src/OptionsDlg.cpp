/*
 * Builds the modal options dialog of one photo frame, fills it from that frame and carries the
 * edits back. A run goes through ShowModal: OnInitDialog disables the frame's window, pauses its
 * show and loads the controls, the wx modal loop serves the handlers, and DestroyWindow gives the
 * frame back its state. OK hands all values to the frame in one call, whereas saving as default
 * writes them to the profile and the application's settings and leaves the frame alone. While the
 * opacity slider moves, the frame itself serves as the preview, so leaving the dialog has to draw
 * it again.
 */
#include "FramoriaAppUI/OptionsDlg.h"

#include <tuple>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Controls/ProfileValues.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "FramoriaApp/FrameOptions.h"
#include "FramoriaApp/Settings.h"
#include "FramoriaApp/StartSteps.h"
#include "FramoriaAppUI/ThemeStart.h"
#include "FramoriaAppUI/VitrelleApp.h"
#include "Win/WidePath.h"

using namespace framoria;

namespace {

// Each control and its topic, ended by a zero id, as the help's popup takes them.
constexpr DWORD kHelpIds[] = {
    kOptFolder, 11982, kOptBrowse, 11981, kOptSubfolders, 11983, kOptDuration, 11984, kOptOrder, 11985,
    kOptTransition, 11986, kOptOpacity, 11988, kOptSize, 11989, kOptTheme, 11995, kOptOnTop, 11994,
    kOptStartup, 11992, kOptSaveDefault, 11993, kOptTimingToAll, 11987, kOptLookToAll, 11987, 0, 0,
};

// Null outside a run of the application, when there is no language bundle to ask.
const ResourceModule* Language() { return GetVitrelleApp() ? GetVitrelleApp()->GetLanguage() : nullptr; }

std::wstring Text(UINT id) { return LoadResourceString(Language(), id); }

}  // namespace

// Walks the table in steps of two, id then topic, so kOptOrder gives 11985. The loop ends at the
// zero id, which means that no control with a topic may have the id 0. A result of 0 says that the
// control has no topic, and OnHelpInfo relies on that.
UINT FrameOptionsHelpTopic(int controlId) {
    for (size_t i = 0; kHelpIds[i]; i += 2)
        if (int(kHelpIds[i]) == controlId) return kHelpIds[i + 1];
    return 0;
}

// Creates the controls and their layout only; the frame's values arrive in OnInitDialog. The
// captions inside are fixed English, while the title comes from the language bundle.
COptionsDlg::COptionsDlg(IOptionsFrame* frame, wxWindow* parent)
    : wxDialog(parent, kOptionsDialogId, Text(kOptionsTitleText), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxDIALOG_EX_CONTEXTHELP),
      m_frame(frame) {
    const int gap = FromDIP(6);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto group = [&](const wxString& title) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, title);
        // No bottom border: the top border of the next item makes the space, so the gaps between
        // groups don't double.
        top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
        return box;
    };
    // Three columns: caption, control, value text. Only the middle one grows with the dialog.
    // Cells are filled strictly in order, so a row without a value text must add a spacer, or the
    // next caption would slide into its third column.
    auto grid = [&](wxStaticBoxSizer* box) {
        auto* rows = new wxFlexGridSizer(3, gap, gap);
        rows->AddGrowableCol(1);
        box->Add(rows, 0, wxEXPAND | wxALL, gap / 2);
        return rows;
    };
    auto label = [&](wxStaticBoxSizer* box, wxFlexGridSizer* rows, const wxString& text) {
        rows->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    // A slider and its label, which is as wide as its longest text.
    auto slider = [&](wxStaticBoxSizer* box, wxFlexGridSizer* rows, int id, int first, int last, int labelId,
                      const char* longest) {
        auto* control = new wxSlider(box->GetStaticBox(), id, first, first, last, wxDefaultPosition,
                                     wxSize(FromDIP(200), -1), wxSL_HORIZONTAL | wxSL_AUTOTICKS);
        rows->Add(control, 1, wxEXPAND);
        // The label takes its width from the longest text and keeps it, because wxST_NO_AUTORESIZE
        // stops SetLabel from resizing it. Without the flag the label would change its size as the
        // slider moves.
        auto* text = new wxStaticText(box->GetStaticBox(), labelId, longest, wxDefaultPosition, wxDefaultSize,
                                      wxST_NO_AUTORESIZE);
        rows->Add(text, 0, wxALIGN_CENTER_VERTICAL);
        return std::pair{control, text};
    };
    auto list = [&](wxStaticBoxSizer* box, int id, std::initializer_list<const char*> entries) {
        auto* choice = new wxChoice(box->GetStaticBox(), id);
        for (const char* entry : entries) choice->Append(entry);
        return choice;
    };

    wxStaticBoxSizer* pictures = group("Pictures");
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(new wxStaticText(pictures->GetStaticBox(), wxID_ANY, "Folder:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    m_folder = new wxTextCtrl(pictures->GetStaticBox(), kOptFolder, wxEmptyString, wxDefaultPosition, wxSize(FromDIP(260), -1));
    folderRow->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    folderRow->Add(new wxButton(pictures->GetStaticBox(), kOptBrowse, "Browse..."), 0, wxALIGN_CENTER_VERTICAL);
    pictures->Add(folderRow, 0, wxEXPAND | wxALL, gap / 2);
    m_subfolders = new wxCheckBox(pictures->GetStaticBox(), kOptSubfolders, "Include subfolders");
    pictures->Add(m_subfolders, 0, wxALL, gap / 2);

    wxStaticBoxSizer* show = group("Slide show");
    wxFlexGridSizer* showRows = grid(show);
    label(show, showRows, "Show each picture for:");
    std::tie(m_duration, m_durationText) =
        slider(show, showRows, kOptDuration, kDurationFirstPos, kDurationLastPos, kOptDurationText, "00 minutes");
    label(show, showRows, "Order:");
    // The position of an entry is the value itself: OnOK passes the selected index on as the
    // sequence, 0 for in order and 1 for random. Entries can't be reordered without changing the
    // meaning of stored values; the same goes for transition and size.
    m_order = list(show, kOptOrder, {"In order", "Random"});
    showRows->Add(m_order, 1, wxEXPAND);
    showRows->AddSpacer(0);
    label(show, showRows, "Transition:");
    m_transition = list(show, kOptTransition, {"None", "Slide", "Fade"});
    showRows->Add(m_transition, 1, wxEXPAND);
    showRows->AddSpacer(0);
    m_timingToAll = new wxCheckBox(show->GetStaticBox(), kOptTimingToAll, "Apply to all photo frames");
    show->Add(m_timingToAll, 0, wxALL, gap / 2);

    wxStaticBoxSizer* look = group("Frame");
    wxFlexGridSizer* lookRows = grid(look);
    label(look, lookRows, "Opacity:");
    std::tie(m_opacity, m_opacityText) = slider(look, lookRows, kOptOpacity, kOpacityFirst, kOpacityLast, kOptOpacityText,
                                                "100%");
    label(look, lookRows, "Size:");
    m_size = list(look, kOptSize, {"Small", "Medium", "Large"});
    lookRows->Add(m_size, 1, wxEXPAND);
    lookRows->AddSpacer(0);
    label(look, lookRows, "Theme:");
    // Left empty here, since the entries come from the loaded themes in OnInitDialog.
    m_theme = new wxChoice(look->GetStaticBox(), kOptTheme);
    lookRows->Add(m_theme, 1, wxEXPAND);
    lookRows->AddSpacer(0);
    m_onTop = new wxCheckBox(look->GetStaticBox(), kOptOnTop, "Always on top");
    look->Add(m_onTop, 0, wxALL, gap / 2);
    m_lookToAll = new wxCheckBox(look->GetStaticBox(), kOptLookToAll, "Apply to all photo frames");
    look->Add(m_lookToAll, 0, wxALL, gap / 2);

    m_startup = new wxCheckBox(this, kOptStartup, "Start the photo frames when I log on");
    top->Add(m_startup, 0, wxALL, gap + gap / 2);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kOptHelp, "Help"), 0, wxRIGHT, gap);
    buttons->Add(new wxButton(this, kOptSaveDefault, "Save as Default"), 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, gap);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 2 * gap);
    // The fit gives the dialog its final size, which centring needs, so it comes first.
    SetSizerAndFit(top);
    CenterWindow(this, parent);

    // Cancel has no handler here: wxDialog itself ends the modal loop for wxID_CANCEL, and
    // ShowModal then restores the frame.
    Bind(wxEVT_BUTTON, &COptionsDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &COptionsDlg::OnBrowse, this, kOptBrowse);
    Bind(wxEVT_BUTTON, &COptionsDlg::OnSaveDefault, this, kOptSaveDefault);
    Bind(wxEVT_BUTTON, &COptionsDlg::OnHelpButton, this, kOptHelp);
    // Bound without an id, so both sliders arrive in OnHScroll, which tells them apart by the
    // event's id.
    Bind(wxEVT_SLIDER, &COptionsDlg::OnHScroll, this);
    Bind(wxEVT_HELP, &COptionsDlg::OnHelpInfo, this);
}

// Brackets the modal loop, so that the frame is restored whichever button ended it. The result is
// kept first and returned unchanged after the restoring.
int COptionsDlg::ShowModal() {
    OnInitDialog();
    const int result = wxDialog::ShowModal();
    DestroyWindow();
    return result;
}

BOOL COptionsDlg::OnInitDialog() {
    wxWindow* window = m_frame->GetFrameWindow();
    // Arms DestroyWindow again, which does its work once for each opening.
    m_restored = false;
    window->Disable();
    // With a single frame there is nothing to apply to all, so both boxes are greyed.
    const bool several = m_frame->GetOwnerFrameCount() > 1;
    m_timingToAll->Enable(several);
    m_lookToAll->Enable(several);
    // Must be read before the pause below; afterwards it would report the dialog's own pause, and
    // a running show would stay stopped after closing.
    m_wasPaused = m_frame->IsShowPaused();
    m_frame->PauseShow(TRUE);

    m_duration->SetTickFreq(kDurationTicks);
    m_duration->SetRange(kDurationFirstPos, kDurationLastPos);
    // The slider holds a position, not the duration: DurationToPos converts on the way in and
    // PosToDuration on the way out.
    m_duration->SetValue(DurationToPos(m_frame->GetSlideDuration()));
    ShowDuration(m_duration->GetValue());
    m_opacity->SetTickFreq(kOpacityTicks);
    m_opacity->SetRange(kOpacityFirst, kOpacityLast);
    m_opacity->SetValue(m_frame->GetOpacity());
    m_opacityText->SetLabel(wxString::Format("%d%%", m_opacity->GetValue()));

    m_order->SetSelection(m_frame->GetRandomOrder() == 1 ? 1 : 0);
    // An index outside the list, such as -1 or 3 in a list of three, selects nothing. The test for
    // negative values must come first, as the cast would turn -1 into a huge number.
    auto select = [](wxChoice* list, int index) {
        list->SetSelection(index >= 0 && unsigned(index) < list->GetCount() ? index : wxNOT_FOUND);
    };
    select(m_transition, m_frame->GetTransitionIndex());
    select(m_size, m_frame->GetSizeIndex());
    // ChangeValue sets the text without sending a text event, unlike SetValue.
    m_folder->ChangeValue(m_frame->GetPictureFolder());
    m_subfolders->SetValue(m_frame->GetIncludeSubfolders() != 0);

    const bool onTop = window->HasFlag(wxSTAY_ON_TOP);
    m_onTop->SetValue(onTop);
    // Over a frame that stays on top, an ordinary dialog could be hidden behind it, so it takes
    // the same style.
    if (onTop) SetWindowStyleFlag(GetWindowStyleFlag() | wxSTAY_ON_TOP);

    CVitrelleApp* app = GetVitrelleApp();
    const int startup = app ? app->GetSettings().startup : 0;
    m_startup->SetValue(GetProfileInt(m_frame->GetSectionName().c_str(), L"SystemLoad", startup) != 0);

    // A dialog over the whole frame would hide the preview: the dialog goes beside the frame, below,
    // above, left or right of it, where the screen holds it whole. The frame stays where it stands:
    // moved up out of the screen, a window manager put it in the screen's corner.
    const wxRect frameRect = window->GetScreenRect();
    const wxRect dialog = GetScreenRect();
    // Both opposite corners inside means that the whole frame is covered. A partly covered frame
    // still shows some of the preview, and the dialog stays centred.
    if (dialog.Contains(frameRect.GetTopLeft()) && dialog.Contains(frameRect.GetBottomRight())) {
        const int display = wxDisplay::GetFromWindow(window);
        const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
        const int gap = FromDIP(8);
        // GetBottom is the last row inside the rectangle, hence the + 1. With a gap of 8, a frame
        // at y 100 and 200 high ends at row 299 and the dialog starts at 308. On the left, a frame
        // at x 500 and a dialog 400 wide give 500 - 8 - 400 = 92. The first place that fits wins;
        // if none does, the dialog isn't moved.
        const wxPoint beside[] = {{dialog.x, frameRect.GetBottom() + 1 + gap},
                                  {dialog.x, frameRect.y - gap - dialog.height},
                                  {frameRect.x - gap - dialog.width, dialog.y},
                                  {frameRect.GetRight() + 1 + gap, dialog.y}};
        for (const wxPoint& at : beside)
            if (area.Contains(wxRect(at, dialog.GetSize()))) {
                Move(at);
                break;
            }
    }

    // The style names in the themes' order, unsorted, so that entry i is theme i.
    m_theme->Clear();
    if (app)
        for (int i = 0; const STYLERES* theme = app->GetThemes().GetTheme(i); ++i) m_theme->Append(theme->styleName);
    // Needs the filled list, because select checks the index against its count.
    select(m_theme, m_frame->GetStyleIndex());
    // The theme's name outranks its index, which may point elsewhere once the set of themes
    // changes. The first entry that begins with the name, in any letter case, is taken; an empty
    // name or one without a match leaves the choice made by index.
    const wxString name = wxString(m_frame->GetThemeName()).Lower();
    for (unsigned i = 0; i < m_theme->GetCount(); ++i)
        if (!name.empty() && m_theme->GetString(i).Lower().StartsWith(name)) {
            m_theme->SetSelection(int(i));
            break;
        }
    return TRUE;
}

// Takes a slider position, not a duration. ShowDurationLabel supplies the number and the text id
// of its unit, and the unit's word comes from the language bundle.
void COptionsDlg::ShowDuration(int pos) {
    FrameDebugTrace(0, -1, L"ShowDuration: iPos=%d\n", pos);
    const DurationLabel label = ShowDurationLabel(pos);
    m_durationText->SetLabel(wxString::Format("%d %s", label.number, Text(label.unitText)));
}

void COptionsDlg::OnHScroll(wxCommandEvent& event) {
    m_opacityText->SetLabel(wxString::Format("%d%%", m_opacity->GetValue()));
    if (event.GetId() == kOptOpacity) {
        // The preview: the frame at the slider's opacity, although its window is disabled.
        m_frame->HideButtons(TRUE, FALSE);
        // Only drawn, not stored as an option: DestroyWindow later renders with the opacity the
        // frame reports, which replaces this preview.
        m_frame->Render(m_opacity->GetValue(), true);
    }
    if (event.GetId() == kOptDuration) ShowDuration(m_duration->GetValue());
    event.Skip();
}

void COptionsDlg::OnBrowse(wxCommandEvent&) {
    // The picker starts where it likes: the frame's folder is not preselected.
    std::wstring chosen;
    // A cancelled picker leaves the folder field as it was, and so does a pick that yields no
    // folder text below.
    if (!BrowseForFolderAt(this, chosen, Text(kProgramTitleText).c_str(), false)) return;
    const std::wstring folder = PickedFolderText(chosen);
    if (!folder.empty()) m_folder->ChangeValue(folder);
}

// A list without a selection gives -1, which is passed on as it is. The frame gets its values
// before the dialog closes, so its show is still paused while they are applied.
void COptionsDlg::OnOK(wxCommandEvent&) {
    FrameOptionValues values;
    values.folder = m_folder->GetValue().ToStdWstring();
    values.styleIndex = m_theme->GetSelection();
    values.sizeIndex = m_size->GetSelection();
    values.transition = m_transition->GetSelection();
    values.sequence = m_order->GetSelection();
    values.opacity = m_opacity->GetValue();
    values.duration = PosToDuration(m_duration->GetValue());
    const BOOL lookToAll = m_lookToAll->GetValue(), timingToAll = m_timingToAll->GetValue();
    values.topmost = m_onTop->GetValue();
    values.includeSubfolders = m_subfolders->GetValue();
    m_frame->ApplyOptions(values.folder, values.includeSubfolders, values.duration, values.sequence, values.transition,
                          values.opacity, values.sizeIndex, values.styleIndex, values.topmost, timingToAll, lookToAll);
    const int startup = m_startup->GetValue() ? 1 : 0;
    WriteProfileInt(kSettingsSection, L"Startup", startup);
    if (CVitrelleApp* app = GetVitrelleApp()) {
        // Works on a copy of the current settings, so that changing the logon start keeps the
        // other program-wide values.
        FrameSettings settings = app->GetSettings();
        settings.startup = startup;
        app->SetSettings(settings);
        app->SetRunAtLogon(startup);
    }
    EndModal(wxID_OK);
}

// Stores the values on screen, whether or not they were applied to the frame, and leaves the
// dialog open. A later Cancel doesn't take them back.
void COptionsDlg::OnSaveDefault(wxCommandEvent&) {
    if (MessageBoxIDs(Language(), this, kSaveDefaultText, kProgramTitleText, MB_YESNO) != IDYES) return;
    CVitrelleApp* app = GetVitrelleApp();
    // Starting from the current settings keeps the fields this dialog doesn't set, such as the
    // logon start.
    FrameSettings settings = app ? app->GetSettings() : FrameSettings{};
    settings.imageFolder = m_folder->GetValue().ToStdWstring();
    settings.includeSub = m_subfolders->GetValue() ? 1 : 0;
    settings.frameOpacity = m_opacity->GetValue();
    settings.slideDuration = PosToDuration(m_duration->GetValue());
    settings.sequence = m_order->GetSelection();
    settings.transition = m_transition->GetSelection();
    settings.styleIndex = m_theme->GetSelection();
    settings.frameSize = m_size->GetSelection();
    settings.alwaysOnTop = m_onTop->GetValue() ? 1 : 0;
    // Without a chosen theme the name stays as stored, so the next start keeps its theme.
    const STYLERES* theme = app ? app->GetThemes().GetTheme(settings.styleIndex) : nullptr;
    WriteProfileString(kSettingsSection, L"ImageFolder", settings.imageFolder.c_str());
    WriteProfileInt(kSettingsSection, L"IncludeSub", settings.includeSub);
    WriteProfileInt(kSettingsSection, L"FrameOpacity", settings.frameOpacity);
    WriteProfileInt(kSettingsSection, L"SlideDuration", settings.slideDuration);
    WriteProfileInt(kSettingsSection, L"Sequence", settings.sequence);
    WriteProfileInt(kSettingsSection, L"Transition", settings.transition);
    WriteProfileInt(kSettingsSection, L"FrameStyle", settings.styleIndex);
    WriteProfileInt(kSettingsSection, L"FrameSize", settings.frameSize);
    WriteProfileInt(kSettingsSection, L"AlwayOnTop", settings.alwaysOnTop);
    if (theme) WriteProfileString(kSettingsSection, L"StyleName", theme->styleName.c_str());
    // The running program takes the new defaults at once, without reading the profile again.
    if (app) app->SetSettings(settings);
}

// The help file is looked for beside the running program; without an application object the bare
// file name is left, relative to the current folder.
std::wstring COptionsDlg::HelpFile() const {
    CVitrelleApp* app = GetVitrelleApp();
    const std::filesystem::path folder = app ? app->GetProgram().parent_path() : std::filesystem::path();
    return win::WideOfPath(folder / "LumvuePro3.chm");
}

void COptionsDlg::OnHelpButton(wxCommandEvent&) {
    HtmlHelpW(this, HelpFile().c_str(), HH_HELP_CONTEXT, kOptionsHelpTopic);
}

void COptionsDlg::OnHelpInfo(wxHelpEvent& event) {
    // The popup receives the whole table and finds the control's topic itself. The check
    // beforehand keeps controls without a topic, such as captions, from opening one.
    if (auto* control = dynamic_cast<wxWindow*>(event.GetEventObject()); control && FrameOptionsHelpTopic(control->GetId()))
        HtmlHelpW(control, HelpFile().c_str(), HH_TP_HELP_WM_HELP, reinterpret_cast<uintptr_t>(kHelpIds));
    event.Skip();
}

// Undoes what OnInitDialog did to the frame; a second call returns at once. The show goes back to
// its earlier state, so one the user had paused stays paused. The last Render replaces an opacity
// preview, which matters most after Cancel.
void COptionsDlg::DestroyWindow() {
    if (m_restored) return;
    m_restored = true;
    wxWindow* window = m_frame->GetFrameWindow();
    m_frame->PauseShow(m_wasPaused);
    window->Enable();
    m_frame->HideButtons(TRUE, FALSE);
    m_frame->Render(m_frame->GetOpacity(), false);
}
