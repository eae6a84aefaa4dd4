/*
 * Builds the vignette filter's settings panel and renders the picture from what its controls hold.
 * A control change leads to Refresh0, which asks the host for a preview, and RenderFilteredImage
 * then reads the controls afresh through GetValues. Points chosen on the picture come back through
 * Update, once OnActivate has attached the page to the point tool, and move the centre sliders.
 * GetTabInfo supplies the host, so previews and the tool need that call first. Two members steer
 * the flow: m_quiet holds back preview requests while controls are being set, and a non-null
 * m_reset tells that the controls exist.
 */
#include "EditUI/VignettePage.h"

#include <cwchar>

#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/statbox.h>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include <wx/radiobut.h>
#include "ControlsUI/choosers/ColorPicker.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/PickerTools.h"
#include "EditUI/SurveyButton.h"
#include "EditUI/ViewTabManager.h"
#include "Effects/Vignette.h"
#include "Foundation/ResourceModule.h"
#include "Viewer/HostCallbacks.h"

namespace {

constexpr int kLeft = 14, kTop = 60, kWidth = 240, kRow = 24, kSliderHeight = 44;
constexpr int kSliderLayout = 0;
// Indexes into m_sliders. The first five follow the order of the rows in OnInitDialog and the
// whole list follows the ids in GetSlider, so a new slider has to be added in all three places.
enum Slider { kH, kV, kClearSlider, kTransitionSlider, kStretchSlider, kSettingSlider };

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

// The template's fourteen entries, in the filter's order of operations.
const wchar_t* const kOperationNames[kVignetteOperations] = {
    L"Colour",       L"Greyscale",   L"Blur",          L"Clouds",  L"Edges",     L"Radial waves", L"Radial blur",
    L"Zoom blur",    L"Crayon",      L"Dauber",        L"Pixelate", L"Old photo", L"Glowing edges", L"Ripples"};

}  // namespace

// The colour picker's window classes are registered here, ahead of OnInitDialog, which creates a
// CColorPicker.
CVignetteDlg::CVignetteDlg() : CTabFilterPage(kTemplate), m_filter(std::make_unique<CVignette>()) {
    RegisterColorPickerClasses();
}

CVignetteDlg::~CVignetteDlg() = default;

// A null filter is ignored, so m_filter always points to an object and RenderFilteredImage can use
// it without a test. The filter held before is destroyed.
void CVignetteDlg::SetFilter(std::unique_ptr<CVignette> filter) {
    if (filter)
        m_filter = std::move(filter);
}

int CVignetteDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

// Finds the slider by its place in the id list, which must match the Slider enum. An id that
// belongs to no slider gives null.
CFancySlider* CVignetteDlg::GetSlider(int id) const {
    const int ids[6] = {kHPos, kVPos, kClear, kTransition, kStretch, kSetting};
    for (size_t i = 0; i < 6; ++i)
        if (ids[i] == id)
            return m_sliders[i];
    return nullptr;
}

void CVignetteDlg::OnInitDialog() {
    // Held until the controls carry their starting values, so that notices raised during the
    // set-up ask for no preview. One request follows at the end.
    m_quiet = true;
    struct SliderRow {
        int id;
        UINT caption;
        int minimum, maximum, defaultValue;
    } const rows[5] = {{kHPos, 26784, 0, 1000, 500},     {kVPos, 26785, 0, 1000, 500},
                       {kClear, 27068, 0, 1000, 216},    {kTransition, 27069, 0, 1000, 200},
                       {kStretch, 27254, -1000, 1000, 0}};
    int y = kTop;
    // The height is only known after the caption and range are set, so the slider starts at 44
    // pixels and then takes the height from CalcSize. A result of zero or less leaves the 44.
    auto makeSlider = [&](int id, const wxString& caption, int minimum, int maximum, int defaultValue, wxPoint at) {
        auto* slider = new CSafeFancySlider;
        slider->wxWindow::Create(this, id, at, wxSize(kWidth, kSliderHeight));
        slider->SetLabel(caption);
        InitFancySlider(slider, minimum, maximum, defaultValue, kSliderLayout);
        const wxSize size = slider->CalcSize();
        if (size.y > 0)
            slider->SetSize(kWidth, size.y);
        return slider;
    };
    // Each row starts below the real height of the slider before it, plus a gap of 4.
    for (size_t i = 0; i < 5; ++i) {
        m_sliders[i] = makeSlider(rows[i].id, Text(rows[i].caption), rows[i].minimum, rows[i].maximum,
                                  rows[i].defaultValue, wxPoint(kLeft, y));
        y += m_sliders[i]->GetSize().y + 4;
    }
    // wxRB_GROUP opens the group and the next button, made without it, joins in, so choosing one
    // shape clears the other.
    m_round = new wxRadioButton;
    m_round->Create(this, kRound, L"Round", wxPoint(kLeft, y), wxSize(110, kRow), wxRB_GROUP);
    m_otherShape = new wxRadioButton;
    m_otherShape->Create(this, kOtherShape, L"Rectangular", wxPoint(kLeft + 120, y), wxSize(120, kRow));
    y += kRow;
    m_outline = new wxCheckBox(this, kOutline, L"Show the outline", wxPoint(kLeft, y), wxSize(kWidth, kRow));
    y += kRow + 6;
    // The box runs from y - 4 to y + 120. It encloses the list at y + 14 to y + 40 and the inner
    // frame at y + 46 to y + 118.
    new wxStaticBox(this, kSecondFrame, L"Surroundings", wxPoint(kLeft - 6, y - 4), wxSize(kWidth + 12, 40 + 84));
    m_operation = new CFlatComboBox;
    m_operation->Create(this, kOperation, wxPoint(kLeft, y + 14), wxSize(kWidth, 26));
    for (const wchar_t* name : kOperationNames)
        m_operation->Append(name);
    m_operation->SetFlat(true);
    // The list's own colours, not the page's scheme text, so that it reads in both schemes.
    m_operation->SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    y += 14 + 26 + 6;
    m_frame = new wxStaticBox(this, kFrame, L"", wxPoint(kLeft, y), wxSize(kWidth, 72));
    const wxPoint inFrame(kLeft + 5, y + 20);
    // The picker and the setting slider share one spot in the frame; OperationStep decides what is
    // visible there.
    m_picker = new CColorPicker(this, kColour, inFrame, wxSize(80, 20));
    // Caption, range and default are placeholders here: OperationStep replaces them for an
    // operation that has a setting.
    m_sliders[kSettingSlider] = makeSlider(kSetting, L" ", 0, 1000, 200, inFrame);
    m_sliders[kSettingSlider]->SetSize(kWidth - 10, m_sliders[kSettingSlider]->GetSize().y);
    y += 72 + 14 + 8;
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 80, y), wxSize(80, 26));
    ApplyThemeToButton(m_reset, kResetTip, false);
    SetMinSize(wxSize(kLeft * 2 + kWidth, y + 26 + kLeft));

    Bind(EVT_CONTROL_NOTIFY, &CVignetteDlg::OnControl, this);
    // Command events travel up to the parent window, so this one binding on the page serves both
    // radio buttons.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { Refresh0(); });
    m_outline->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Refresh0(); });
    m_operation->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        ChooseOperation(m_operation->GetSelection());
    });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });

    m_outline->SetValue(false);
    m_round->SetValue(true);
    m_operation->SetSelection(0);
    // Reads the list's selection, so it has to follow SetSelection.
    OperationStep();
    m_picker->SetColor(false, 0);
    m_quiet = false;
    Refresh0();
}

// Does nothing while m_quiet is set or before GetTabInfo has stored a host.
void CVignetteDlg::Refresh0() {
    if (!m_quiet && m_host)
        m_host->UpdatePreview(0);
}

void CVignetteDlg::OnControl(wxEvent& event) {
    event.Skip();
    const auto& notice = static_cast<CControlEvent&>(event);
    if (notice.Message() == WM_FANCYSLIDER_CHANGED || notice.Message() == CColorPicker::CPN_COLORCHANGED)
        Refresh0();
}

// Fits the inner frame to the selected operation: the setting slider gets that operation's
// caption, range from 1 and default, and the parts it does not use are hidden. Since the slider
// restarts at the default, a stored setting must be put in after this call.
void CVignetteDlg::OperationStep() {
    const int operation = m_operation ? m_operation->GetSelection() : m_values.operation;
    const VignetteOperation& row = VignetteOperationOf(operation);
    CFancySlider* setting = m_sliders[kSettingSlider];
    if (row.HasSetting()) {
        const wxString caption = Text(row.settingCaption);
        setting->SetRangeAndDefault(1, float(row.settingMaximum), float(row.settingDefault), &caption);
    }
    // A title id of 0 means the operation has no frame: the label is emptied and the box hidden.
    m_frame->SetLabel(row.title ? Text(row.title) : wxString());
    m_frame->Show(row.title != 0);
    setting->Show(row.HasSetting());
    m_picker->Show(row.colourPicker);
}

// Out-of-range numbers are clamped to the list: -1 selects entry 0, and 20 selects the last, entry
// 13.
void CVignetteDlg::ChooseOperation(int operation) {
    if (!m_operation)
        return;
    m_operation->SetSelection(std::clamp(operation, 0, kVignetteOperations - 1));
    OperationStep();
    Refresh0();
}

// Until the controls exist the answer is the m_values last given to SetValues; afterwards the
// controls alone count. m_reset is the last control made, so when it is set the ones read below
// are there too.
VignetteValues CVignetteDlg::GetValues() const {
    if (!m_reset)
        return m_values;
    VignetteValues v;
    v.hPos = m_sliders[kH]->GetValue();
    v.vPos = m_sliders[kV]->GetValue();
    v.clear = m_sliders[kClearSlider]->GetValue();
    v.transition = m_sliders[kTransitionSlider]->GetValue();
    v.stretch = m_sliders[kStretchSlider]->GetValue();
    v.setting = m_sliders[kSettingSlider]->GetValue();
    // A list without a selection reports -1, which becomes operation 0.
    v.operation = std::max(0, m_operation->GetSelection());
    v.colour = m_picker->GetColor();
    v.round = m_round->GetValue() ? 1 : 0;
    v.showOutline = m_outline->GetValue() ? 1 : 0;
    return v;
}

// Puts the values into the controls without asking for a preview; the callers here follow it with
// Refresh0.
void CVignetteDlg::SetValues(const VignetteValues& v) {
    m_values = v;
    if (!m_reset)
        return;
    // The earlier state is put back at the end, not plain false, so a call made from a quiet
    // passage stays quiet.
    const bool quiet = m_quiet;
    m_quiet = true;
    // The cast holds because makeSlider creates every slider as a CSafeFancySlider.
    auto put = [](CFancySlider* slider, int value) { static_cast<CSafeFancySlider*>(slider)->SetValue(value); };
    put(m_sliders[kH], v.hPos);
    put(m_sliders[kV], v.vPos);
    put(m_sliders[kClearSlider], v.clear);
    put(m_sliders[kTransitionSlider], v.transition);
    put(m_sliders[kStretchSlider], v.stretch);
    m_operation->SetSelection(v.operation);
    // Must come between the selection and the setting: it reads the first and would overwrite the
    // second with the default.
    OperationStep();
    put(m_sliders[kSettingSlider], v.setting);
    m_picker->SetColor(false, v.colour);
    m_round->SetValue(v.round != 0);
    // Both buttons are set, since clearing one radio button does not select the other.
    m_otherShape->SetValue(v.round == 0);
    m_outline->SetValue(v.showOutline != 0);
    m_quiet = quiet;
}

// Takes the point tool's event, whose data is two doubles, x then y. The other values are read
// from the controls and written back unchanged around the new centre.
void CVignetteDlg::Update(int code, void* data) {
    if (code != kPointEvent || !data)
        return;
    const auto* xy = static_cast<const double*>(data);
    VignetteValues v = GetValues();
    SetVignetteCentre(v, xy[0], xy[1]);
    SetValues(v);
    Refresh0();
}

int CVignetteDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    if (info) {
        info->flags = 263;
        info->runFlags = 5;
        SetTabTitle(*info, GetTitle(0));
    }
    return 1;
}

std::wstring CVignetteDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kName)); }

int CVignetteDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                      int denominator, PixelProgressFunc callback, void* context, int options) {
    if (!destination || source.IsNull())
        return 0;
    const int format = source->GetPixelFormat();
    // Compared with the last successful request, so the test has to run before
    // RememberRenderRequest stores this one. A different scale, rectangle or pixel format makes
    // the filter drop its kept state.
    m_filter->SetKeepState(IsSameRenderRequest(numerator, denominator, rect, format) ? 1 : 0);
    // The outline is a guide on the preview: the applied picture (options 2) never carries it.
    CVignetteParams params = BuildVignetteParams(GetValues(), options != 2);
    params.progressFunc = callback;
    params.progressData = context;
    CDIBPtr result = m_filter->Run(source, params);
    if (result.IsNull())
        return 0;  // the kept request stays that of the last success
    *destination = result;
    RememberRenderRequest(numerator, denominator, rect, format);
    return 1;
}

void CVignetteDlg::ApplySettingsText(const std::wstring& text) {
    // The current values are only a starting point for the reader; if the text cannot be read, the
    // controls stay as they are.
    VignetteValues v = GetValues();
    if (!ReadVignetteSettings(text, v))
        return;
    SetValues(v);
    // The operation step gave the setting slider the loaded operation's default.
    Refresh0();
}

void CVignetteDlg::LoadSettings(CPresetItem* item, int) {
    // wcsnlen stops at the first terminator or at the buffer's end, so the text need not be
    // terminated.
    if (item)
        ApplySettingsText(std::wstring(item->data.data(), wcsnlen(item->data.data(), item->data.size())));
}

void CVignetteDlg::GetSettings(std::wstring& text) { text = WriteVignetteSettings(GetValues()); }

void CVignetteDlg::OnActivate() {
    if (!m_host)
        return;
    // The whole picture in the window, so that the vignette is seen whole.
    if (IHostAppCB* callback = m_host->GetHost())
        if (CViewTabManager* tabs = ViewTabManagerAround(static_cast<wxWindow*>(callback->GetEditView())))
            tabs->ZoomToFit(3, TRUE);
    // A click or a drag on the picture moves the centre.
    m_host->CreateTool(CPointSelectTool::kId, nullptr);
    if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
        // Attaching makes the page an observer of the tool, whose events then arrive in Update.
        tool->Attach(this);
        m_tool = tool;
        if (auto* view = dynamic_cast<CEditViewTool*>(tool))
            view->SetMode(1);
    }
}

void CVignetteDlg::Reset() {
    // The defaults come from VignetteValues itself, not from the slider defaults in OnInitDialog.
    SetValues(VignetteValues{});
    Refresh0();
}

void RegisterVignettePage() {
    RegisterFilterPage("CVignetteDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CVignetteDlg>();
    });
}
