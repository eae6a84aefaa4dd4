/*
 * Two pages turn and mirror the picture. The rotate page keeps its angle as a quarter turn from 0
 * to 3 plus a fine part; the radio buttons, the slider, a drawn line and loaded settings all write
 * to it, and rendering reads it together with the crop choice and fill colour. QuarterUpdate is
 * the common last step that idles the tool, sets the radio buttons and asks for a preview, while
 * m_quiet mutes previews during grouped changes. The flip page keeps no state beyond its two check
 * boxes. Both pages take their host from GetTabInfo, and their preview requests do nothing before
 * that.
 */
#include "EditUI/RotateFlipPages.h"

#include <cmath>
#include <cwchar>

#include <wx/checkbox.h>
#include <wx/stattext.h>

#include "Controls/ButtonStyle.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include <wx/radiobut.h>
#include "ControlsUI/choosers/ColorPicker.h"
#include "Develop/FreeAngleRotate.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterGrid.h"
#include "Edit/FilterPageFactory.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/PickerTools.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr int kLeft = 14, kTop = 60, kWidth = 240, kRow = 24;
constexpr int kSliderLayout = 0;  // the filter pages' slider look

std::wstring Text(UINT id) { return LoadResourceString(nullptr, id); }

std::wstring TextOf(const CPresetItem& item) {
    return std::wstring(item.data.data(), wcsnlen(item.data.data(), item.data.size()));
}

// The size counts bytes with the terminating zero, and the entry points into the caller's text,
// which has to live through the call.
void AddPreset(IDefaultConfigListSet* list, UINT name, const std::wstring& text) {
    list->AddDefaultConfig({Text(name), (text.size() + 1) * sizeof(wchar_t), text.c_str()});
}

}  // namespace

// ---- rotate ----

CRotateAngleDlg::CRotateAngleDlg()
    : CTabFilterPage(kTemplate), m_showGrid(ReadRotateShowGrid()), m_filter(std::make_unique<CFreeAngleRotate>()) {}

// The grid choice is read in the constructor and stored here, so it outlives the page and is not
// tied to a preset.
CRotateAngleDlg::~CRotateAngleDlg() { StoreRotateShowGrid(m_showGrid); }

int CRotateAngleDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

void CRotateAngleDlg::OnInitDialog() {
    // While this is set, slider notices and Refresh0 are ignored, so setting up the controls
    // neither changes the angle nor asks for a preview.
    m_quiet = true;
    const wxString turns[4] = {L"0\u00B0", L"90\u00B0", L"180\u00B0", L"270\u00B0"};
    int y = kTop;
    for (size_t i = 0; i < 4; ++i) {
        m_quarters[i] = new wxRadioButton;
        // The group style on the first button starts a group that the next three join. m_autoCrop
        // starts a second one further down, so choosing a crop does not clear the quarter turn.
        m_quarters[i]->Create(this, kQuarterIds[i], turns[i], wxPoint(kLeft + int(i) * 58, y), wxSize(56, kRow),
                              i == 0 ? wxRB_GROUP : 0);
    }
    y += kRow + 8;
    m_caption = new wxStaticText(this, wxID_ANY, wxEmptyString, wxPoint(kLeft, y), wxSize(kWidth, 18));
    y += 20;
    m_slider = new CSafeFancySlider;
    // The window is made through the base class, because the slider's own Create takes a layout.
    // That second call comes after the parameters are set.
    m_slider->wxWindow::Create(this, kSlider, wxPoint(kLeft, y), wxSize(kWidth, 46));
    FancySliderParams params;
    // The slider counts in tenths of a degree: -450 to 450 stands for -45.0 to 45.0, and a value
    // of 123 is 12.3 degrees.
    params.minimum = -450, params.maximum = 450, params.defaultValue = 0, params.decimalPlaces = 1;
    m_slider->SetParams(params);
    m_slider->Create(kSliderLayout);
    m_slider->SetValueDivisor(10);
    const wxSize sliderSize = m_slider->CalcSize();
    // If no height could be worked out, the slider keeps the 46 pixels it was made with.
    if (sliderSize.y > 0)
        m_slider->SetSize(kWidth, sliderSize.y);
    y += m_slider->GetSize().y + 10;

    m_autoCrop = new wxRadioButton;
    m_autoCrop->Create(this, kAutoCrop, L"Crop to the turned picture", wxPoint(kLeft, y), wxSize(kWidth, kRow),
                       wxRB_GROUP);
    y += kRow;
    m_fillRadio = new wxRadioButton;
    m_fillRadio->Create(this, kFill, L"Fill the corners with", wxPoint(kLeft, y), wxSize(176, kRow));
    m_picker = new CColorPicker(this, kColour, wxPoint(kLeft + 180, y + 2), wxSize(50, 20));
    y += kRow + 8;
    m_grid = new wxCheckBox(this, kGrid, L"Show the alignment grid", wxPoint(kLeft, y), wxSize(kWidth, kRow));
    y += kRow + 8;
    // Captioned until the language library has the two straighten icons (26130, 26110).
    new wxStaticText(this, wxID_ANY, L"Straighten by a line:", wxPoint(kLeft, y), wxSize(kWidth, 18));
    y += 20;
    m_vertical = new CVykButtonST;
    m_vertical->Create(this, kStraightenVertical, L"Vertical", wxPoint(kLeft, y), wxSize(100, 26),
                       BS_CHECKBOX);
    ApplyThemeToButton(m_vertical, 0, false);
    m_vertical->SetToolTip(L"Draw a line that should become vertical");
    m_horizontal = new CVykButtonST;
    m_horizontal->Create(this, kStraightenHorizontal, L"Horizontal", wxPoint(kLeft + 108, y),
                         wxSize(100, 26), BS_CHECKBOX);
    ApplyThemeToButton(m_horizontal, 0, false);
    m_horizontal->SetToolTip(L"Draw a line that should become horizontal");
    y += 26 + 14;
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 80, y), wxSize(80, 26));
    ApplyThemeToButton(m_reset, 26121, false);
    SetMinSize(wxSize(kLeft * 2 + kWidth, y + 26 + kLeft));

    // The picker starts disabled to match the crop button selected below; it is of use only when
    // corners are filled.
    m_picker->SetColor(false, m_fill);
    m_picker->EnablePicker(false);
    m_quarters[0]->SetValue(true);
    m_autoCrop->SetValue(true);
    m_grid->SetValue(m_showGrid != 0);
    UpdateCaption();

    // Radio events travel up from the buttons to the page, so one handler serves both groups and
    // tells them apart by id.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) {
        for (int q = 0; q < 4; ++q)
            if (event.GetId() == kQuarterIds[size_t(q)])
                return SetQuarter(q);
        if (event.GetId() == kAutoCrop || event.GetId() == kFill)
            OnCropChoice();
    });
    m_grid->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_showGrid = m_grid->GetValue() ? 1 : 0;
        // Lets HasEffect report a change once even at angle zero; without it, switching the grid
        // on an unturned picture would count as nothing to do.
        m_gridChanged = 1;
        Refresh0();
    });
    // On the page, so that the button has taken its new check state first.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // A second click on a pressed button unchecks it, which ends the straightening and puts
        // the tool back to idle.
        if (m_vertical->GetCheck())
            StartStraighten(StraightenMode::Vertical);
        else
            SetToolIdle();
    }, kStraightenVertical);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_horizontal->GetCheck())
            StartStraighten(StraightenMode::Horizontal);
        else
            SetToolIdle();
    }, kStraightenHorizontal);
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // White is restored here because Reset itself leaves the fill colour alone.
        m_fill = 0x00FFFFFF;
        m_picker->SetColor(false, m_fill);
        Reset();
    });
    Bind(EVT_CONTROL_NOTIFY, &CRotateAngleDlg::OnControl, this);
    // Cleared before the update, so that QuarterUpdate can ask for the page's first preview.
    m_quiet = false;
    QuarterUpdate();
}

void CRotateAngleDlg::Refresh0() {
    if (!m_quiet && m_host)
        m_host->UpdatePreview(0);
}

// The event is skipped first so that other handlers get it too. Slider notices are dropped while
// quiet, since the page is then moving the slider itself and m_angle already holds the exact
// angle.
void CRotateAngleDlg::OnControl(wxEvent& event) {
    event.Skip();
    const auto& notice = static_cast<CControlEvent&>(event);
    if (notice.Message() == WM_FANCYSLIDER_CHANGED && !m_quiet) {
        m_angle.fine = m_slider->GetValue() / 10.0;
        UpdateCaption();
        Refresh0();
    } else if (notice.Message() == CColorPicker::CPN_COLORCHANGED) {
        m_fill = m_picker->GetColor();
        Refresh0();
    }
}

void CRotateAngleDlg::OnCropChoice() {
    Refresh0();
    m_picker->EnablePicker(m_fillRadio->GetValue());
}

// Before the page is built the answer is yes, the same choice the page starts with.
bool CRotateAngleDlg::IsAutoCrop() const { return !m_autoCrop || m_autoCrop->GetValue(); }

CVykButtonST* CRotateAngleDlg::GetStraightenButton(StraightenMode mode) const {
    return mode == StraightenMode::Vertical ? m_vertical : m_horizontal;
}

// The sign picks the text and the number is shown without it: -3.5 uses the negative caption with
// 3.5. Each of the three texts is formatted with a double, so a translation must keep a matching
// placeholder.
std::wstring CRotateAngleDlg::FineAngleCaption() const {
    const UINT id = m_angle.fine > 0 ? kPositiveCaption : m_angle.fine < 0 ? kNegativeCaption : kZeroCaption;
    return wxString::Format(wxString(Text(id)), std::fabs(m_angle.fine)).ToStdWstring();
}

void CRotateAngleDlg::UpdateCaption() {
    if (m_caption)
        m_caption->SetLabel(FineAngleCaption());
}

// Moves the slider without the change being taken for the user's. The old flag is put back rather
// than cleared, because ApplySettingsText and Reset call this while already quiet. The caption is
// updated here, as OnControl skips it for a quiet change.
void CRotateAngleDlg::SetSliderQuietly(int tenths) {
    const bool quiet = m_quiet;
    m_quiet = true;
    m_slider->SetValue(tenths);
    m_quiet = quiet;
    UpdateCaption();
}

// Null if there is no tool or the current one is of another type, so callers test the result.
CRotateAngleTool* CRotateAngleDlg::RotateTool() const {
    return dynamic_cast<CRotateAngleTool*>(GetTool());
}

void CRotateAngleDlg::ReleaseStraightenButtons() {
    if (m_vertical)
        m_vertical->SetCheck(0);
    if (m_horizontal)
        m_horizontal->SetCheck(0);
}

// Undoes StartStraighten: the tool goes inactive, both buttons come up and the grid returns if the
// user wants it. The buttons and grid are handled even when there is no rotate tool.
void CRotateAngleDlg::SetToolIdle() {
    if (CRotateAngleTool* tool = RotateTool()) {
        tool->SetActive(0);
        tool->SetCursorMode(3);
    }
    ReleaseStraightenButtons();
    ShowGrid(m_showGrid != 0);
}

void CRotateAngleDlg::ShowGrid(bool shown) {
    if (!m_host)
        return;
    // The grid is created on first use, then fetched again, since there may still be none.
    if (!m_host->GetFilterGrid())
        m_host->CreateFilterGrid();
    if (auto* grid = static_cast<CFilterGrid*>(m_host->GetFilterGrid()))
        grid->ShowGrid(shown ? 1 : 0);
}

void CRotateAngleDlg::SetQuarter(int quarter) {
    // Keeps the quarter within 0 to 3: 4 becomes 0, 5 becomes 1 and -1 becomes 3.
    m_angle.quarter = quarter & 3;
    QuarterUpdate();
}

void CRotateAngleDlg::QuarterUpdate() {
    // While StartStraighten is at work the tool is left alone; going idle then would release the
    // button just pressed.
    if (!m_busy)
        SetToolIdle();
    for (size_t i = 0; i < 4; ++i)
        if (m_quarters[i])
            m_quarters[i]->SetValue(int(i) == m_angle.quarter);
    // Refresh0 asks the host for a new preview, while Refresh repaints the page's own window.
    Refresh0();
    Refresh();
}

// Prepares for drawing a line. The mode is remembered because Update needs it to turn the line's
// angle into a rotation. The grid is hidden and the fine angle set to 0, while the quarter turn
// stays until the line is finished.
void CRotateAngleDlg::StartStraighten(StraightenMode mode) {
    m_busy = true;
    m_straighten = mode;
    ShowGrid(false);
    if (CRotateAngleTool* tool = RotateTool()) {
        tool->SetActive(1);
        tool->SetCursorMode(mode == StraightenMode::Vertical ? 0 : 1);
    }
    m_angle.fine = 0;
    if (m_slider)
        SetSliderQuietly(0);
    if (CVykButtonST* pressed = GetStraightenButton(mode))
        pressed->SetCheck(1);
    // The other button is released, so at most one is down and the buttons agree with
    // m_straighten.
    if (CVykButtonST* other =
            GetStraightenButton(mode == StraightenMode::Vertical ? StraightenMode::Horizontal : StraightenMode::Vertical))
        other->SetCheck(0);
    m_busy = false;
}

// The tool calls this once attached in OnActivate. Other codes and null data are ignored; for the
// angle event, data must point to a double holding the line's angle. The result replaces both the
// quarter and the fine part.
void CRotateAngleDlg::Update(int code, void* data) {
    if (code != CRotateAngleTool::kAngleEvent || !data)
        return;
    const double line = *static_cast<const double*>(data);
    m_angle = SplitRotateAngle(StraightenedAngle(m_straighten, line));
    ReleaseStraightenButtons();
    if (m_slider)
        SetSliderQuietly(FineAngleTenths(m_angle.fine));
    // The quarter update puts the tool back to idle, releases the buttons, shows the grid as the
    // box says and renders.
    QuarterUpdate();
}

int CRotateAngleDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    if (info) {
        info->flags = 8199;
        info->runFlags = 421;
        SetTabTitle(*info, GetTitle(0));
    }
    return 1;
}

std::wstring CRotateAngleDlg::GetTitle(int) { return LimitTitle(Text(kName)); }

std::wstring CRotateAngleDlg::GetDescription() { return LimitTitle(Text(kDescription)); }

int CRotateAngleDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                         int denominator, PixelProgressFunc callback, void* context, int options) {
    if (!destination || source.IsNull())
        return 0;
    const int format = source->GetPixelFormat();
    // The filter may keep its state only if scale, rectangle and pixel format equal those of the
    // last successful render. Angle, crop and fill are not compared, so dragging the slider still
    // counts as the same request.
    m_filter->SetKeepState(IsSameRenderRequest(numerator, denominator, rect, format) ? 1 : 0);
    const bool straightening = (m_vertical && m_vertical->GetCheck()) || (m_horizontal && m_horizontal->GetCheck());
    // Every render sets the grid again, so the buttons have to be checked here; otherwise a
    // preview during straightening would bring the grid back over the line.
    ShowGrid(m_showGrid && !straightening);
    RotateRenderInput input;
    input.angle = m_angle;
    input.autoCrop = IsAutoCrop();
    input.fill = m_fill;
    // Previews turn bilinearly so that the slider follows the hand; the high-quality preview and
    // the applied picture bicubically.
    input.interpolation = options == 0 ? 1 : 2;
    input.progress = callback;
    input.context = context;
    CDIBPtr result;
    if (!RenderRotation(*m_filter, source, result, input))
        return 0;
    *destination = result;
    // Remembered only after success, so a failed render never passes for the one whose state can
    // be kept.
    RememberRenderRequest(numerator, denominator, rect, format);
    return 1;
}

void CRotateAngleDlg::ApplySettingsText(const std::wstring& text) {
    RotateSettings s;
    if (!ReadRotateSettings(text, s))
        return;  // not a settings text: the page stays as it is
    // Quiet until all values are in, so that the QuarterUpdate below asks for no preview and the
    // page renders once, at the end.
    m_quiet = true;
    if (m_autoCrop) {
        // Only the value 1 means cropping; any other number selects the fill and enables the
        // picker.
        m_autoCrop->SetValue(s.autoCrop == 1);
        m_fillRadio->SetValue(s.autoCrop != 1);
        m_picker->EnablePicker(s.autoCrop != 1);
    }
    m_fill = s.colour;
    if (m_picker)
        m_picker->SetColor(false, m_fill);
    // The box follows the page's own grid choice, not the one in the text, so loading a preset
    // does not switch the grid.
    if (m_grid)
        m_grid->SetValue(m_showGrid != 0);
    m_angle = SplitRotateAngle(s.angle);
    // This also idles the tool, so loading settings ends a straightening in progress.
    QuarterUpdate();
    if (m_slider)
        SetSliderQuietly(FineAngleTenths(m_angle.fine));
    m_quiet = false;
    Refresh0();
}

void CRotateAngleDlg::LoadSettings(CPresetItem* item, int) {
    if (item)
        ApplySettingsText(TextOf(*item));
}

// Works without the controls too: cropping then counts as on, and the grid value comes from
// m_showGrid.
void CRotateAngleDlg::GetSettings(std::wstring& text) {
    RotateSettings s;
    s.angle = TotalRotateAngle(m_angle);
    s.colour = m_fill;
    s.autoCrop = IsAutoCrop() ? 1 : 0;
    s.grid = m_grid ? (m_grid->GetValue() ? 1 : 0) : m_showGrid;
    text = WriteRotateSettings(s);
}

int CRotateAngleDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list)
        return 1;
    // Each entry pairs the string id of a name with an angle in degrees; all three crop and carry
    // white as their fill.
    const std::pair<UINT, double> presets[] = {{26687, 90}, {26688, 180}, {27202, 270}};
    for (const auto& [name, angle] : presets) {
        RotateSettings s;
        s.angle = angle;
        s.colour = 0x00FFFFFF;
        s.autoCrop = 1;
        AddPreset(list, name, WriteRotateSettings(s, false));
    }
    return 1;
}

void CRotateAngleDlg::OnActivate() {
    if (!m_host)
        return;
    m_host->CreateTool(CRotateAngleTool::kId, nullptr);
    // Attaching the page is what makes the tool's angle events arrive in Update.
    if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
        tool->Attach(this);
        m_tool = tool;
    }
    // Last, when the new tool is in place, so that it stays inactive until a straighten button is
    // pressed.
    SetToolIdle();
}

// Returns the angle and the crop choice to their starting values with a single preview at the end.
// The fill colour and the grid choice are kept.
void CRotateAngleDlg::Reset() {
    m_angle = {};
    m_quiet = true;
    if (m_autoCrop) {
        m_autoCrop->SetValue(true);
        m_fillRadio->SetValue(false);
        m_picker->EnablePicker(false);
    }
    QuarterUpdate();
    if (m_slider)
        SetSliderQuietly(0);
    m_quiet = false;
    Refresh0();
}

// A fine angle under 0.01 counts as none, well below the slider's step of 0.1. Asking has a side
// effect: the grid flag is used up, so at angle zero a second call without another grid change
// returns 0. Crop and fill alone are no effect.
int CRotateAngleDlg::HasEffect(int) {
    if (m_angle.quarter == 0 && std::fabs(m_angle.fine) < 0.01 && !m_gridChanged)
        return 0;
    m_gridChanged = 0;
    return 1;
}

// ---- flip ----

CFlipDlg::CFlipDlg() : CTabFilterPage(kTemplate) {}

int CFlipDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

void CFlipDlg::OnInitDialog() {
    m_vertical = new wxCheckBox(this, kVertical, L"Vertical (top to bottom)", wxPoint(kLeft, kTop),
                                wxSize(kWidth, kRow));
    m_horizontal = new wxCheckBox(this, kHorizontal, L"Horizontal (left to right)", wxPoint(kLeft, kTop + kRow + 4),
                                  wxSize(kWidth, kRow));
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 80, kTop + 2 * kRow + 22), wxSize(80, 26));
    ApplyThemeToButton(m_reset, 26121, false);
    SetMinSize(wxSize(kLeft * 2 + kWidth, kTop + 2 * kRow + 22 + 26 + kLeft));
    // Both check boxes send their events up to the page, so one handler is enough. It need not
    // know which box changed, because GetFlip reads both afresh.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Refresh0(); });
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
}

// No quiet flag is needed on this page: setting a check box from code sends no event, so loading
// or resetting asks for just one preview.
void CFlipDlg::Refresh0() {
    if (m_host)
        m_host->UpdatePreview(0);
}

int CFlipDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    if (info) {
        info->flags = 8199;
        info->runFlags = 37;
        SetTabTitle(*info, GetTitle(0));
    }
    return 1;
}

std::wstring CFlipDlg::GetTitle(int) { return LimitTitle(Text(kName)); }

// Rendering, saving and HasEffect all read the boxes through here, so they agree; a box that does
// not exist yet counts as off.
FlipSettings CFlipDlg::GetFlip() const {
    FlipSettings s;
    s.vertical = m_vertical && m_vertical->GetValue() ? 1 : 0;
    s.horizontal = m_horizontal && m_horizontal->GetValue() ? 1 : 0;
    return s;
}

int CFlipDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT, int, int,
                                  PixelProgressFunc callback, void* context, int) {
    if (!destination || source.IsNull())
        return 0;
    // The result is built apart and handed over only on success, so a failed flip leaves the
    // caller's picture untouched.
    CDIBPtr result;
    if (!RenderFlip(source, result, GetFlip(), callback, context))
        return 0;
    *destination = result;
    return 1;
}

void CFlipDlg::ApplySettingsText(const std::wstring& text) {
    FlipSettings s;
    // The two boxes are created together, so testing one covers both. Unreadable text changes
    // nothing.
    if (!ReadFlipSettings(text, s) || !m_vertical)
        return;
    m_vertical->SetValue(s.vertical != 0);
    m_horizontal->SetValue(s.horizontal != 0);
    Refresh0();
}

void CFlipDlg::LoadSettings(CPresetItem* item, int) {
    if (item)
        ApplySettingsText(TextOf(*item));
}

void CFlipDlg::GetSettings(std::wstring& text) { text = WriteFlipSettings(GetFlip()); }

int CFlipDlg::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (list)
        AddPreset(list, kPresetName, WriteFlipSettings({0, 1}));
    return 1;
}

void CFlipDlg::Reset() {
    if (m_vertical) {
        m_vertical->SetValue(false);
        m_horizontal->SetValue(false);
    }
    Refresh0();
}

int CFlipDlg::HasEffect(int) {
    const FlipSettings s = GetFlip();
    return s.vertical || s.horizontal ? 1 : 0;
}

void RegisterRotateFlipPages() {
    RegisterFilterPage("CRotateAngleDlg", [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        // The factory returns null for a pixel format the page does not support, so whoever
        // creates pages has to expect that. The flip page below does the same with its own test.
        if (!CRotateAngleDlg::IsAvailable(args.pixelFormat))
            return nullptr;
        return std::make_unique<CRotateAngleDlg>();
    });
    RegisterFilterPage("CFlipDlg", [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        if (!CFlipDlg::IsAvailable(args.pixelFormat))
            return nullptr;
        return std::make_unique<CFlipDlg>();
    });
}
