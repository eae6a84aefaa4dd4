/*
 * Builds the viewer's options dialog in code, fills it from ViewerSettings and writes the fields
 * back on OK. ViewerSettings::ShowOptionsDialog is the way in: it lets one dialog be open at a
 * time and runs it modally. The gamma text and its spin button mirror each other, the button
 * counting in hundredths, and remembered_ holds the last text that was accepted. OnOk closes the
 * dialog only when the gamma passes, after posting kOptionsChangedMessage to the owner window. The
 * custom colour goes its own way: it is written to the settings as soon as it is chosen, because
 * the swatch paints from there.
 */
#include "GlimvexAppUI/ViewerOptionsDialog.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colourdata.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ControlsUI/choosers/ColorDialogRunner.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/SystemUI.h"
#include "FoundationUI/WindowHelpers.h"
#include "GlimvexFramework/App.h"

namespace glimvex {

namespace {

// The limits are in hundredths, the unit of the spin button: 10 is a gamma of 0.1 and 300 is 3.0.
// OnOk compares the typed number with 0.1 and 3.0 directly, and the label names them too, so a new
// limit has to be changed in all these places.
constexpr int kGammaMin = 10;
constexpr int kGammaMax = 300;

// The colour the background takes when the custom colour is chosen, in a black frame.
class ColourSwatch : public wxWindow {
public:
    // The swatch keeps a reference to the settings, which therefore have to outlive it.
    ColourSwatch(wxWindow* parent, const ViewerSettings& settings)
        : wxWindow(parent, kColourSwatch, wxDefaultPosition, wxSize(48, 22)), settings_(settings) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        // The colour is read afresh at each paint, so a Refresh is all it takes to show a new
        // choice. The rectangle covers the whole client area, as the paint background style
        // requires.
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            const COLORREF c = settings_.CustomColor;
            dc.SetPen(*wxBLACK_PEN);
            dc.SetBrush(wxBrush(wxColour(GetRValue(c), GetGValue(c), GetBValue(c))));
            dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
        });
    }

private:
    const ViewerSettings& settings_;
};

// The list texts; the bundle's when it has them.
std::wstring ListText(const ResourceModule* texts, UINT id) {
    // No module and an empty text both lead to the built-in English words.
    std::wstring text = texts ? LoadResourceString(texts, id) : std::wstring();
    if (!text.empty()) return text;
    switch (id) {
    case 4131: return L"No dithering";
    case 4132: return L"Ordered dithering";
    case 4133: return L"Error diffusion";
    default: return L"Error diffusion, best quality";
    }
}

}  // namespace

// Returns 0 for a control without a topic, which OnContextHelp takes as "pass the event on". The
// gamma check box and its text field share topic 11883.
UINT OptionsHelpTopic(int controlId) {
    static constexpr std::pair<int, UINT> kTopics[] = {
        {kUseViewer, 11882},   {kGammaEnable, 11883},       {kStillAnimations, 11884}, {kFitToWindow, 11885},
        {kActualSize, 11886},  {kAlwaysOnTop, 11881},       {kFullScreen, 11891},      {kHideCursor, 11889},
        {kDefaultBackground, 11887}, {kCustomBackground, 11892}, {kChooseColour, 11888}, {kGammaText, 11883},
    };
    for (const auto& [control, topic] : kTopics)
        if (control == controlId) return topic;
    return 0;
}

// The order matters: the controls are laid out first, then filled from the settings, and the
// handlers are bound last, so that filling the fields does not run them. The controls belong to
// their parent windows and the sizers to the dialog, so nothing made with new is deleted here. The
// depth decides which dithering lists exist.
ViewerOptionsDialog::ViewerOptionsDialog(wxWindow* owner, ViewerSettings& settings, const ResourceModule* texts,
                                         int depth, std::wstring separator)
    : wxDialog(owner, 4252, "Glimvex Options", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxDIALOG_EX_CONTEXTHELP),
      settings_(settings), depth_(depth), separator_(std::move(separator)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    const int gap = FromDIP(6);

    // Makes a titled box and puts it in the given column. Controls placed in it take the static
    // box as parent, not the dialog.
    auto group = [&](wxSizer* column, const wxString& title) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, title);
        column->Add(box, 0, wxEXPAND | wxALL, gap);
        return box;
    };
    auto check = [&](wxStaticBoxSizer* box, int id, const wxString& label) {
        auto* control = new wxCheckBox(box->GetStaticBox(), id, label);
        box->Add(control, 0, wxALL, gap / 2);
        return control;
    };

    wxStaticBoxSizer* view = group(left, "Pictures");
    // wxRB_GROUP starts a set of buttons that exclude each other, and the next radio button
    // without the flag joins it. The background pair further down starts its own set in the same
    // way.
    fit_ = new wxRadioButton(view->GetStaticBox(), kFitToWindow, "Fit pictures to the window", wxDefaultPosition,
                             wxDefaultSize, wxRB_GROUP);
    actual_ = new wxRadioButton(view->GetStaticBox(), kActualSize, "Show pictures at actual size");
    view->Add(fit_, 0, wxALL, gap / 2);
    view->Add(actual_, 0, wxALL, gap / 2);
    fitLarge_ = check(view, kFitLarge, "Large pictures are fitted");
    rescale_ = check(view, kRescale, "Smooth rescaling");
    still_ = check(view, kStillAnimations, "Show animations still");

    wxStaticBoxSizer* program = group(left, "Viewer");
    useViewer_ = check(program, kUseViewer, "Open pictures with Glimvex");
    hideCursor_ = check(program, kHideCursor, "Hide the cursor in full screen");
    onTop_ = check(program, kAlwaysOnTop, "Always on top");
    fullScreen_ = check(program, kFullScreen, "Full screen");
    wallpaper_ = check(program, kWallpaper, "Stretch pictures set as wallpaper");
    toolBars_ = check(program, kToolBars, "Show the tool bars");
    statusBar_ = check(program, kStatusBar, "Show the status bar");

    wxStaticBoxSizer* back = group(right, "Background");
    defaultBack_ = new wxRadioButton(back->GetStaticBox(), kDefaultBackground, "Default colour", wxDefaultPosition,
                                     wxDefaultSize, wxRB_GROUP);
    back->Add(defaultBack_, 0, wxALL, gap / 2);
    auto* customRow = new wxBoxSizer(wxHORIZONTAL);
    customBack_ = new wxRadioButton(back->GetStaticBox(), kCustomBackground, "Custom colour");
    swatch_ = new ColourSwatch(back->GetStaticBox(), settings_);
    auto* choose = new wxButton(back->GetStaticBox(), kChooseColour, "Choose...");
    customRow->Add(customBack_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    customRow->Add(swatch_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    customRow->Add(choose, 0, wxALIGN_CENTER_VERTICAL);
    back->Add(customRow, 0, wxALL, gap / 2);

    wxStaticBoxSizer* gammaBox = group(right, "Gamma");
    gamma_ = check(gammaBox, kGammaEnable, "Gamma correction");
    auto* gammaRow = new wxBoxSizer(wxHORIZONTAL);
    gammaRow->Add(new wxStaticText(gammaBox->GetStaticBox(), wxID_ANY, "Gamma (0.1 to 3.0):"), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    gammaText_ = new wxTextCtrl(gammaBox->GetStaticBox(), kGammaText, wxEmptyString, wxDefaultPosition,
                                wxSize(FromDIP(64), -1));
    // OnOk cuts the text at the same 39 characters.
    gammaText_->SetMaxLength(39);
    upDown_ = new wxSpinButton(gammaBox->GetStaticBox(), kGammaUpDown, wxDefaultPosition, wxDefaultSize,
                               wxSP_VERTICAL | wxSP_ARROW_KEYS);
    gammaRow->Add(gammaText_, 0, wxALIGN_CENTER_VERTICAL);
    gammaRow->Add(upDown_, 0, wxALIGN_CENTER_VERTICAL);
    gammaBox->Add(gammaRow, 0, wxALL, gap / 2);

    wxStaticBoxSizer* ditherBox = group(right, "Dithering");
    auto* grid = new wxFlexGridSizer(2, gap, gap);
    dither_ = new wxChoice(ditherBox->GetStaticBox(), kDitherList);
    altDither_ = new wxChoice(ditherBox->GetStaticBox(), kAltDitherList);
    grid->Add(new wxStaticText(ditherBox->GetStaticBox(), wxID_ANY, "Pictures:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(dither_, 1, wxEXPAND);
    grid->Add(new wxStaticText(ditherBox->GetStaticBox(), wxID_ANY, "Previews:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(altDither_, 1, wxEXPAND);
    ditherBox->Add(grid, 0, wxEXPAND | wxALL, gap / 2);

    columns->Add(left, 1, wxEXPAND);
    columns->Add(right, 1, wxEXPAND);
    top->Add(columns, 1, wxEXPAND | wxALL, gap);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kOptionsHelp, "Help"), 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, gap);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, 2 * gap);
    SetSizerAndFit(top);

    // The fields.
    fit_->SetValue(settings_.AutoFitWindow != 0);
    actual_->SetValue(settings_.ActualSize != 0);
    fitLarge_->SetValue(settings_.AutoFitWindow != 0);
    // It only repeats the fit choice and is never read back: kept for its id, not shown.
    fitLarge_->Hide();
    useViewer_->SetValue(settings_.UseSnapvu != 0);
    hideCursor_->SetValue(settings_.HideCursorInFullScreen != 0);
    onTop_->SetValue(settings_.AlwaysOnTop != 0);
    // One setting drives both buttons: any value but 0 selects the default colour, and 0 the
    // custom one.
    defaultBack_->SetValue(settings_.DefaultBkClr != 0);
    customBack_->SetValue(settings_.DefaultBkClr == 0);
    rescale_->SetValue(settings_.ViewRescaleFlag != 0);
    still_->SetValue(settings_.DisableAnim != 0);
    gamma_->SetValue(settings_.GammaEnable != 0);
    fullScreen_->SetValue(settings_.FullScreen != 0);
    wallpaper_->SetValue(settings_.WallpaperOption != 0);
    toolBars_->SetValue(settings_.ShowToolbar != 0);
    statusBar_->SetValue(settings_.ShowStatus != 0);
    // These three boxes are greyed in full screen, and OnFullScreen keeps the same rule while the
    // dialog is open. Greyed boxes keep their marks, and OnOk still reads them.
    for (wxCheckBox* box : {wallpaper_, toolBars_, statusBar_}) box->Enable(!settings_.FullScreen);

    // The range comes before the value, as the control's standard maximum of 100 would not admit a
    // gamma of 2.2, which is position 220.
    upDown_->SetRange(kGammaMin, kGammaMax);
    const int position = static_cast<int>(settings_.GammaFactor * 100);
    upDown_->SetValue(position);
    // The text is made from the button's value and not from the setting, so the two agree from the
    // start. A factor of 1.5 gives position 150, and the text is formatted from that.
    SetGammaText(ViewerSettings::FormatGamma(upDown_->GetValue(), separator_));
    // Gives OnGammaText something to go back to if the very first edit is not a number.
    remembered_ = gammaText_->GetValue().ToStdWstring();
    gammaText_->Enable(settings_.GammaEnable != 0);
    upDown_->Enable(settings_.GammaEnable != 0);

    // The 8-bit modes are counted from 1 and the list from 0. DitherMode8 of 3 selects index 2,
    // text 4134, and a value outside 1 to 3 falls back to index 0. The preview list has just two
    // entries, so there only a stored 2 selects the second.
    if (depth_ == 8) {
        for (UINT id : {4132u, 4133u, 4134u}) dither_->Append(ListText(texts, id));
        for (UINT id : {4132u, 4133u}) altDither_->Append(ListText(texts, id));
        dither_->SetSelection(settings_.DitherMode8 >= 1 && settings_.DitherMode8 <= 3 ? settings_.DitherMode8 - 1 : 0);
        altDither_->SetSelection(settings_.AltDitherMode8 == 2 ? 1 : 0);
    } else if (depth_ == 16) {
        // For 16 bits the stored mode is the list index itself, 0 for text 4131 and 1 for 4132;
        // any other value selects the first entry.
        for (wxChoice* list : {dither_, altDither_})
            for (UINT id : {4131u, 4132u}) list->Append(ListText(texts, id));
        dither_->SetSelection(settings_.DitherMode16 == 0 || settings_.DitherMode16 == 1 ? settings_.DitherMode16 : 0);
        altDither_->SetSelection(settings_.AltDitherMode16 == 0 || settings_.AltDitherMode16 == 1
                                     ? settings_.AltDitherMode16
                                     : 0);
    } else {
        // Nothing is dithered on deeper screens.
        dither_->Disable();
        altDither_->Disable();
    }

    // OnOk does not skip the event, so the toolkit's own OK handling does not run and the dialog
    // can stay open after a rejected gamma.
    Bind(wxEVT_BUTTON, &ViewerOptionsDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &ViewerOptionsDialog::OnChooseColour, this, kChooseColour);
    Bind(wxEVT_BUTTON, &ViewerOptionsDialog::OnHelpButton, this, kOptionsHelp);
    Bind(wxEVT_CHECKBOX, &ViewerOptionsDialog::OnFullScreen, this, kFullScreen);
    Bind(wxEVT_CHECKBOX, &ViewerOptionsDialog::OnGammaEnable, this, kGammaEnable);
    // Bound without an id, so it also runs for the two background buttons; there it merely copies
    // a fit choice that has not changed.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { fitLarge_->SetValue(fit_->GetValue()); });
    Bind(wxEVT_TEXT, &ViewerOptionsDialog::OnGammaText, this, kGammaText);
    Bind(wxEVT_SPIN, &ViewerOptionsDialog::OnGammaUpDown, this, kGammaUpDown);
    Bind(wxEVT_HELP, &ViewerOptionsDialog::OnContextHelp, this);

    CenterWindow(this, owner);
}

// ChangeValue sends no text event, unlike SetValue, so writing the field from code does not run
// OnGammaText. For the same reason the spin button's handler has to update remembered_ itself.
void ViewerOptionsDialog::SetGammaText(const std::wstring& text) { gammaText_->ChangeValue(text); }

void ViewerOptionsDialog::Report(UINT stringId) {
    lastError_ = stringId;
    ViewerSettings::ReportOptionError(this, stringId, 0);
}

// Runs in steps: the plain fields, then the gamma, then the dithering modes, then the message to
// the owner and the end of the dialog. Each gamma failure reports its text and returns before
// EndModal, so the user can correct the entry.
void ViewerOptionsDialog::OnOk(wxCommandEvent&) {
    settings_.ViewRescaleFlag = rescale_->GetValue();
    settings_.DisableAnim = still_->GetValue();
    settings_.GammaEnable = gamma_->GetValue();
    settings_.ActualSize = actual_->GetValue();
    settings_.FullScreen = fullScreen_->GetValue();
    settings_.WallpaperOption = wallpaper_->GetValue();
    settings_.UseSnapvu = useViewer_->GetValue();
    settings_.AutoFitWindow = fit_->GetValue();
    settings_.HideCursorInFullScreen = hideCursor_->GetValue();
    settings_.AlwaysOnTop = onTop_->GetValue();
    settings_.DefaultBkClr = defaultBack_->GetValue();
    // Shown as settings, so they are taken as settings.
    settings_.ShowToolbar = toolBars_->GetValue();
    settings_.ShowStatus = statusBar_->GetValue();

    // The text is checked only with gamma correction on. With it off, whatever the field holds is
    // ignored and GammaFactor keeps its value.
    if (settings_.GammaEnable) {
        double value = 0;
        const std::wstring text = gammaText_->GetValue().ToStdWstring().substr(0, 39);
        if (!ViewerSettings::ParseLocaleNumber(text, separator_, value)) {
            Report(4145);
            return;
        }
        // Both limits themselves are accepted. An entry of 0.05 is replaced by 0.10, written with
        // the user's decimal separator, the button goes to 10, and the dialog waits for another
        // OK.
        if (value < 0.1) {
            SetGammaText(L"0" + separator_ + L"10");
            upDown_->SetValue(kGammaMin);
            Report(40117);
            return;
        }
        // The upper side works alike: 3.5 becomes 3.00 and position 300.
        if (value > 3.0) {
            SetGammaText(L"3" + separator_ + L"00");
            upDown_->SetValue(kGammaMax);
            Report(40118);
            return;
        }
        settings_.GammaFactor = value;
    }

    // The reverse of the constructor's mapping: at 8 bits index 2 is stored as 3, at 16 bits the
    // index is stored as it is. At other depths the lists are empty and have no selection, so the
    // stored modes are left alone.
    if (depth_ == 8) {
        settings_.AltDitherMode8 = altDither_->GetSelection() + 1;
        settings_.DitherMode8 = dither_->GetSelection() + 1;
    } else if (depth_ == 16) {
        settings_.DitherMode16 = dither_->GetSelection();
        settings_.AltDitherMode16 = altDither_->GetSelection();
    }

    void* owner = nullptr;
    {
        // The lock covers just the copy of the pointer and is released before the message is
        // posted.
        std::lock_guard<std::mutex> hold(settings_.lock);
        owner = settings_.OwnerWindow;
    }
    // The message is queued, not handled here, so the dialog goes on to close without waiting for
    // the repaint. Without an owner nobody is told.
    if (owner) PostMessage(static_cast<HWND>(owner), kOptionsChangedMessage, 0, 0);
    EndModal(wxID_OK);
}

void ViewerOptionsDialog::OnChooseColour(wxCommandEvent&) {
    wxColourData data;
    const COLORREF c = settings_.CustomColor;
    data.SetColour(wxColour(GetRValue(c), GetGValue(c), GetBValue(c)));
    data.SetChooseFull(false);
    // A cancelled colour dialog leaves the setting and both radio buttons as they were.
    if (!RunColorDialog(this, data)) return;
    const wxColour chosen = data.GetColour();
    settings_.CustomColor = RGB(chosen.Red(), chosen.Green(), chosen.Blue());
    // Picking a colour also selects the custom background, so OnOk will read the default button as
    // off and store 0 in DefaultBkClr. Both buttons are set in code, which sends no radio event.
    customBack_->SetValue(true);
    defaultBack_->SetValue(false);
    Refresh();
    swatch_->Refresh();
}

void ViewerOptionsDialog::OnFullScreen(wxCommandEvent&) {
    for (wxCheckBox* box : {wallpaper_, toolBars_, statusBar_}) box->Enable(!fullScreen_->GetValue());
}

// Only the access changes: the number stays in the field and is there again when the box is ticked
// once more.
void ViewerOptionsDialog::OnGammaEnable(wxCommandEvent&) {
    gammaText_->Enable(gamma_->GetValue());
    upDown_->Enable(gamma_->GetValue());
}

// Runs at each edit by the user and keeps the spin button in step with the text. Typing 1.5 moves
// the button to 150.
void ViewerOptionsDialog::OnGammaText(wxCommandEvent&) {
    const std::wstring text = gammaText_->GetValue().ToStdWstring();
    double value = 0;
    // Empty text is accepted so that the field can be cleared before typing a new number; value
    // then stays 0 and the button goes to its minimum of 10.
    if (text.empty() || ViewerSettings::ParseLocaleNumber(text, separator_, value)) {
        remembered_ = text;
        const double scaled = std::trunc(value * 100);
        // The clamp is done on the double, before the cast, since a huge number would not fit an
        // int. Typing 12 gives 1200 and puts the button at 300, while the text stays as typed
        // until OnOk judges it.
        upDown_->SetValue(static_cast<int>(std::clamp(scaled, double(kGammaMin), double(kGammaMax))));
        return;
    }
    // Not a number: the last good text comes back, with the caret at its end.
    SetGammaText(remembered_);
    gammaText_->SetInsertionPointEnd();
}

void ViewerOptionsDialog::OnGammaUpDown(wxSpinEvent& event) {
    // The mask keeps the low 16 bits; positions from 10 to 300 pass through it unchanged.
    const int position = event.GetPosition() & 0xFFFF;
    SetGammaText(ViewerSettings::FormatGamma(position, separator_));
    remembered_ = gammaText_->GetValue().ToStdWstring();
    // With the whole text selected, typing replaces the number at once.
    gammaText_->SelectAll();
    upDown_->SetValue(position);
}

// Opens the dialog's general help topic, with the owner window as the caller and not the dialog.
// The pointer is copied under the lock because ShowOptionsDialog writes it under the same one.
void ViewerOptionsDialog::OnHelpButton(wxCommandEvent&) {
    void* owner = nullptr;
    {
        std::lock_guard<std::mutex> hold(settings_.lock);
        owner = settings_.OwnerWindow;
    }
    HtmlHelpW(static_cast<wxWindow*>(owner), kHelpFile, HH_HELP_CONTEXT, kOptionsHelpTopic);
}

void ViewerOptionsDialog::OnContextHelp(wxHelpEvent& event) {
    // The event carries the id of the control that was asked about. Those without a topic, such as
    // the dithering lists, are skipped so that other handlers can take the event.
    if (const UINT topic = OptionsHelpTopic(event.GetId())) HtmlHelpW(this, kHelpFile, HH_HELP_CONTEXT, topic);
    else event.Skip();
}

// Runs the dialog and returns once it is closed. The result is 1 after OK, after Cancel and when a
// dialog is already open, so callers cannot tell these apart by it.
int ViewerSettings::ShowOptionsDialog(void* owner, [[maybe_unused]] bool notify) {
    {
        std::lock_guard<std::mutex> hold(lock);
        OwnerWindow = owner;
        // The test and the setting of dialogOpen happen under one hold of the lock, so two callers
        // cannot both get past it.
        if (dialogOpen) return 1;
        dialogOpen = true;
    }
    {
        // The lock is not held while the dialog runs: OnOk and OnHelpButton take it themselves,
        // and a std::mutex locked twice by one thread would hang. The inner block destroys the
        // dialog before dialogOpen is cleared, so a new one cannot start while the old one still
        // exists.
        ViewerOptionsDialog dialog(static_cast<wxWindow*>(owner), *this, CApp::GetLanguageModule(),
                                   GetScreenColorDepth(), GetUserLocale().decimalSeparator);
        dialog.ShowModal();
    }
    std::lock_guard<std::mutex> hold(lock);
    dialogOpen = false;
    return 1;
}

}  // namespace glimvex
