/*
 * Builds the batch rotation tab and keeps one angle, m_angle, in step across the edit, the spin
 * button, the dial, the preset choices and the straighten tool. Typed text, spin steps and presets
 * pass through the edit's text event into OnAngleText, while the dial and a drawn line set m_angle
 * directly and then write the edit silently. The ready flag is 0 while the controls are being
 * filled, which holds back RefreshPreview and keeps StoreToOperation from copying them into the
 * record. OnInitDialog creates the controls, so it has to run before a record is loaded or stored.
 */
#include "BatchUI/BatchRotateTab.h"

#include <cmath>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include "BatchOperations/BatchProRotate.h"
#include "BatchUI/BatchGeometryTabs.h"
#include "BatchUI/BatchProcessWizard.h"
#include "BatchWizard/BatchGeometryTabRules.h"
#include "Controls/edits/NumericBehavior.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/choosers/AngleControl.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "ControlsUI/edits/VykEdit.h"
#include "EditUI/PickerTools.h"
#include "Foundation/TestEvents.h"

namespace {

using AngleEdit = CAMSEditCtrl<CAMSNumericEdit>;

// The straighten tool's modes: 0 and 1 draw a line for the two buttons, 3 is off.
constexpr int kToolOff = 3;

std::string AngleText(double angle) { return wxString::Format("%.2f", angle).utf8_string(); }

}  // namespace

CDialogBatchRotate::CDialogBatchRotate() : CTabFilterPageEx(kTemplate) {}

int CDialogBatchRotate::CreatePage(wxWindow* parent) { return CreateFillingPanel(parent); }

std::wstring CDialogBatchRotate::LoadTitle(int) { return BatchText(kTitle).ToStdWstring(); }

void CDialogBatchRotate::OnInitDialog() {
    ready = 0;
    m_body = MakeScrollingTabBody(this);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    auto* choices = new wxBoxSizer(wxVERTICAL);
    const wchar_t* const texts[] = {L"No rotation", L"Left 90\u00B0", L"180\u00B0", L"Right 90\u00B0", L"Custom angle:"};
    for (size_t i = 0; i < m_choices.size(); ++i) {
        m_choices[i] = new wxRadioButton(m_body, kChoiceIds[i], texts[i], wxDefaultPosition, wxDefaultSize,
                                         i == 0 ? wxRB_GROUP : 0);
        choices->Add(m_choices[i], 0, wxBOTTOM, 4);
    }
    auto* angleRow = new wxBoxSizer(wxHORIZONTAL);
    auto* edit = new AngleEdit(3, 2);
    // The rules read the window's text: they are set once the window exists.
    edit->Create(m_body, kAngleEdit, "0", wxDefaultPosition, wxSize(64, -1));
    edit->Rules().AllowNegative(TRUE);
    edit->Rules().SetRange(-359.99, 359.99);
    m_edit = edit;
    m_spin = new wxSpinButton(m_body, kAngleSpin, wxDefaultPosition, wxSize(-1, m_edit->GetBestSize().y),
                              wxSP_VERTICAL);
    KeepButtonText(m_spin);
    // The spin button holds whole degrees only; the decimals live in the edit and in m_angle.
    m_spin->SetRange(-180, 179);
    m_spin->SetValue(0);
    angleRow->Add(m_edit, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 16);
    angleRow->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL);
    angleRow->Add(new wxStaticText(m_body, wxID_ANY, L"\u00B0"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    choices->Add(angleRow, 0);
    upper->Add(choices, 1, wxALL, 8);
    m_dial = new CAngleControl(m_body, kDial, wxDefaultPosition, wxSize(72, 72));
    upper->Add(m_dial, 0, wxALL, 8);
    top->Add(upper, 0, wxEXPAND);

    auto* straighten = new wxBoxSizer(wxHORIZONTAL);
    straighten->Add(new wxStaticText(m_body, wxID_ANY, L"Straighten by a line:"), 0, wxALIGN_CENTER_VERTICAL);
    m_straightenA = new wxToggleButton(m_body, kStraightenA, L"Vertical");
    m_straightenA->SetToolTip(L"Draw a line on the preview that should become vertical");
    m_straightenB = new wxToggleButton(m_body, kStraightenB, L"Horizontal");
    m_straightenB->SetToolTip(L"Draw a line on the preview that should become horizontal");
    straighten->Add(m_straightenA, 0, wxLEFT, 6);
    straighten->Add(m_straightenB, 0, wxLEFT, 4);
    top->Add(straighten, 0, wxLEFT | wxRIGHT, 8);

    auto* background = new wxBoxSizer(wxHORIZONTAL);
    background->Add(new wxStaticText(m_body, wxID_ANY, L"Background:"), 0, wxALIGN_CENTER_VERTICAL);
    m_picker = new CColorPicker(m_body, kBackground, wxDefaultPosition, wxSize(50, 20));
    background->Add(m_picker, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
    top->Add(background, 0, wxALL, 8);
    m_autoCrop = new wxCheckBox(m_body, kAutoCrop, L"Crop to the turned picture automatically");
    top->Add(m_autoCrop, 0, wxLEFT | wxRIGHT, 8);
    auto* reset = new wxButton(m_body, kReset, L"Reset");
    top->Add(reset, 0, wxALIGN_RIGHT | wxALL, 8);
    m_body->SetSizer(top);
    FitTabBody(m_body);

    // The starting state is set before the handlers below are bound, so the preset text that
    // QuickOptionUpdate writes does not reach OnAngleText.
    m_picker->SetColor(false, m_background);
    m_autoCrop->SetValue(true);
    m_choices[0]->SetValue(true);
    m_choice = 0;
    QuickOptionUpdate();
    EnableStraighten();

    for (size_t i = 0; i < m_choices.size(); ++i)
        m_choices[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { Choose(int(i)); });
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnAngleText(); });
    // OnAngleText leaves the angle's whole degrees in the spin button. With 12.34 in the edit it
    // stands at 12, and one step up writes 13, dropping the decimals.
    m_spin->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        // The spin follows the angle; a step writes its position into the edit.
        ShowAngle(wxString::Format("%d", event.GetPosition()));
    });
    m_straightenA->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
        if (m_straightenA->GetValue()) StartStraighten(kStraightenA); else TurnToolOff();
    });
    m_straightenB->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
        if (m_straightenB->GetValue()) StartStraighten(kStraightenB); else TurnToolOff();
    });
    m_autoCrop->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { RefreshPreview(); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ResetControls(); });
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (event.Sender() == m_dial && event.Message() == CAngleControl::ACN_ANGLE) {
            // In double mode the position is taken from Value with its fraction, otherwise from
            // the whole number in First.
            TurnDial(CAngleState::DoubleMode() ? event.Value() : double(event.First()));
        } else if (event.Sender() == m_picker && event.Message() == CColorPicker::CPN_COLORCHANGED) {
            m_background = m_picker->GetColor();
            RefreshPreview();
        } else {
            event.Skip();
        }
    });
    ready = 1;
}

// Gives null for an id other than the two straighten buttons. StartStraighten uses the result
// unchecked, so it must be called with one of those two.
wxToggleButton* CDialogBatchRotate::GetStraightenButton(int button) const {
    return button == kStraightenA ? m_straightenA : button == kStraightenB ? m_straightenB : nullptr;
}

wxString CDialogBatchRotate::GetAngleText() const { return m_edit->GetValue(); }

void CDialogBatchRotate::RefreshPreview() {
    if (ready && m_host) m_host->UpdatePreview(0);
}

// Null when there is no tool or it is of another kind, so callers test the result before using it.
CRotateAngleTool* CDialogBatchRotate::RotateTool() const { return dynamic_cast<CRotateAngleTool*>(GetTool()); }

void CDialogBatchRotate::EnableStraighten() {
    // The buttons work only with the host's straighten tool over the preview.
    const bool tool = RotateTool() != nullptr;
    m_straightenA->Enable(tool);
    m_straightenB->Enable(tool);
}

// Ends line drawing when another control takes over the angle. While StartStraighten runs, the
// tool is left alone, so an event raised by its own writes to the controls cannot switch off the
// tool it has just switched on.
void CDialogBatchRotate::TurnToolOff() {
    if (!m_straightening)
        if (CRotateAngleTool* tool = RotateTool()) {
            tool->SetActive(0);
            tool->SetCursorMode(kToolOff);
        }
    m_straightenA->SetValue(false);
    m_straightenB->SetValue(false);
}

void CDialogBatchRotate::CheckChoice() {
    for (size_t i = 0; i < m_choices.size(); ++i) m_choices[i]->SetValue(int(i) == m_choice);
}

// SetValue sends a text event, unlike the write in the overload without arguments, so m_angle, the
// spin button and the dial follow through OnAngleText.
void CDialogBatchRotate::ShowAngle(const wxString& text) {
    // Written as typed text, so that the edit's handler takes the angle.
    m_edit->SetValue(text);
}

// Shows m_angle without reading it back. ChangeValue sends no text event, and m_echo would make
// OnAngleText ignore one, so an angle of 12.3456 is not replaced by the 12.35 on display.
void CDialogBatchRotate::ShowAngle() {
    m_echo = true;
    m_edit->ChangeValue(wxString::Format("%.2f", m_angle));
    m_echo = false;
    m_spin->SetValue(int(m_angle + 0.5));
}

void CDialogBatchRotate::SetDial() { m_dial->SetAngleDouble(DialPositionOfAngle(m_angle)); }

// The focus moves only on request: the dial asks for it, while typing must not lose the edit's
// focus in the middle of a number.
void CDialogBatchRotate::SelectCustom(bool focus) {
    if (m_choice != kRotateCustomChoice) {
        m_choice = kRotateCustomChoice;
        CheckChoice();
    }
    if (focus) m_choices[kRotateCustomChoice]->SetFocus();
}

// Takes an index into m_choices and ignores one out of range. For a preset, the angle itself
// arrives through the text that QuickOptionUpdate writes.
void CDialogBatchRotate::Choose(int choice) {
    if (choice < 0 || choice >= int(m_choices.size())) return;
    m_choice = choice;
    QuickOptionUpdate();
    RefreshPreview();
}

void CDialogBatchRotate::QuickOptionUpdate() {
    TurnToolOff();
    CheckChoice();
    // The custom choice has no preset text, so the edit keeps the angle it already shows.
    if (m_choice != kRotateCustomChoice) ShowAngle(RotateChoiceText(m_choice));
    m_dial->Refresh();
}

void CDialogBatchRotate::TypeAngle(const wxString& text) { m_edit->SetValue(text); }

void CDialogBatchRotate::OnAngleText() {
    // The tab's own writes, and a hidden tab's, leave the angle alone.
    if (m_echo || !IsShown()) return;
    TurnToolOff();
    double typed = 0;
    // Text that is not wholly a number, such as an empty edit or a lone minus sign during typing,
    // counts as 0.
    if (!m_edit->GetValue().ToCDouble(&typed)) typed = 0;
    m_angle = NormaliseTypedAngle(typed);
    m_spin->SetValue(int(m_angle));
    SetDial();
    // Choosing a preset also leads here through its text. The quarter-turn test keeps that preset
    // selected, while a typed 45 moves the choice to custom.
    if (!IsQuarterTurn(m_angle)) SelectCustom(false);
    test_events::Event("batch rotate angle").Add("angle", AngleText(m_angle)).Add("choice", m_choice);
    RefreshPreview();
}

// Takes a dial position, not an angle: AngleOfDialPosition converts it, and DialPositionOfAngle
// goes the other way in SetDial.
void CDialogBatchRotate::TurnDial(double position) {
    TurnToolOff();
    const double angle = AngleOfDialPosition(position);
    // The dial's whole positions never overwrite a typed decimal angle it shows.
    if (!DialChangesAngle(m_angle, angle)) return;
    m_angle = angle;
    if (!IsQuarterTurn(m_angle)) SelectCustom(true);
    ShowAngle();
    RefreshPreview();
}

// Selects the custom choice, switches the tool on and restarts the angle from 0. The angle of the
// drawn line arrives later in Update, which relies on the choice and direction set here.
void CDialogBatchRotate::StartStraighten(int button) {
    m_straightening = true;
    // Direction and cursor mode number the buttons in opposite ways: Vertical has direction 1 and
    // mode 0, Horizontal has direction 0 and mode 1.
    m_direction = button == kStraightenA ? 1 : 0;
    SelectCustom(false);
    if (CRotateAngleTool* tool = RotateTool()) {
        tool->SetActive(1);
        tool->SetCursorMode(button == kStraightenA ? 0 : 1);
    }
    m_angle = 0;
    ShowAngle();
    GetStraightenButton(button)->SetValue(true);
    GetStraightenButton(button == kStraightenA ? kStraightenB : kStraightenA)->SetValue(false);
    SetDial();
    m_straightening = false;
}

// Receives the tool's notifications. Data must point to a double when the code is kAngleEvent;
// other codes and null data are ignored.
void CDialogBatchRotate::Update(int code, void* data) {
    if (code != CRotateAngleTool::kAngleEvent || !data) return;
    m_angle = AngleOfStraightenLine(*static_cast<const double*>(data), m_direction);
    m_straightenA->SetValue(false);
    m_straightenB->SetValue(false);
    // This write is silent, so OnAngleText does not run and the preview and the dial have to be
    // brought up to date here.
    ShowAngle();
    TurnToolOff();
    RefreshPreview();
    SetDial();
    Refresh();
}

void CDialogBatchRotate::OnActivate() {
    if (m_host) {
        m_host->CreateTool(CRotateAngleTool::kId, nullptr);
        if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
            // Attaching makes this tab an observer of the tool, which is how the angle of a drawn
            // line gets to Update.
            tool->Attach(this);
            m_tool = tool;
        }
    }
    m_straightenA->SetValue(false);
    m_straightenB->SetValue(false);
    // Has to follow the creation of the tool, because the buttons are enabled only if a rotate
    // tool is found.
    EnableStraighten();
}

// Fills the controls from a rotate record and leaves them untouched for an operation of another
// type. A nonzero initial skips the preview update.
void CDialogBatchRotate::LoadFromOperation(CBatchProOperation* operation, int initial) {
    auto* rotate = dynamic_cast<CBatchProRotate*>(operation);
    if (!rotate) return;
    ready = 0;
    m_choice = RotateChoiceOfOption(rotate->GetOption());
    m_background = rotate->GetBackgroundColor();
    m_picker->SetColor(false, m_background);
    m_autoCrop->SetValue(rotate->GetAutomaticCropping() != 0);
    QuickOptionUpdate();
    // Set after QuickOptionUpdate, whose preset text can run OnAngleText on a visible tab and
    // overwrite m_angle. The record's own angle must be the last one written.
    m_angle = LoadedRotateAngle(rotate->GetAngle());
    ShowAngle();
    SetDial();
    // Calls the host directly, since RefreshPreview does nothing while ready is 0.
    if (!initial && m_host) m_host->UpdatePreview(0);
    ready = 1;
}

void CDialogBatchRotate::StoreToOperation(CBatchProOperation* operation) {
    CTabFilterPageEx::StoreToOperation(operation);
    auto* rotate = dynamic_cast<CBatchProRotate*>(operation);
    // With ready at 0 the controls may be half filled, so the record keeps its values.
    if (!rotate || !ready) return;
    rotate->SetOption(RotateOptionOfChoice(m_choice));
    // The background is a COLORREF, with red in the lowest byte; the record takes the three
    // channels one by one.
    rotate->SetBackgroundRed(GetRValue(m_background));
    rotate->SetBackgroundGreen(GetGValue(m_background));
    rotate->SetBackgroundBlue(GetBValue(m_background));
    rotate->SetAutomaticCropping(m_autoCrop->GetValue() ? 1 : 0);
    rotate->SetAngle(m_angle);
    test_events::Event("batch rotate stored").Add("option", rotate->GetOption()).Add("angle", AngleText(m_angle));
}

// Goes back to no rotation, a white background and automatic cropping. The writes run with ready
// at 0, so the preview is updated once at the end and not for each control.
void CDialogBatchRotate::ResetControls() {
    ready = 0;
    m_background = 0x00FFFFFF;
    m_picker->SetColor(false, m_background);
    m_choice = 0;
    CheckChoice();
    m_autoCrop->SetValue(true);
    m_angle = 0;
    ShowAngle();
    SetDial();
    ready = 1;
    RefreshPreview();
}
