/*
 * Builds three filter pages that share one column of controls and one cycle between controls,
 * settings and preview. Each page keeps its settings in m_state: ShowState writes them to the
 * controls, ReadControls fetches them back, and RenderFilteredImage draws from the state without
 * looking at the controls. A user's change arrives in OnControl, which reads the controls and then
 * asks the host for a new preview. The flag m_quiet marks changes made by the code itself, so that
 * they start no such round. The Add methods stack controls downwards by moving m_top, so the order
 * of the calls in OnInitDialog is the layout.
 */
#include "EditUI/EdgeEffectDlgs.h"

#include <algorithm>
#include <chrono>

#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/choosers/AngleCtrlBlock.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/FilterTabInfo.h"
#include "Edit/PageFilterRun.h"
#include "Edit/PagePresets.h"
#include "Edit/PresetList.h"
#include "Effects/Dauber.h"
#include "EditUI/ControlGroupWrappers.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/ConvolutionPreset.h"
#include "Win/CrtRandom.h"

namespace {

// Pixels: the column starts at kLeft and is kWidth wide, and kFrameTop is the drop from a frame's
// top edge to the controls inside it, leaving room for its caption.
constexpr int kLeft = 14, kWidth = 256, kGap = 8, kRow = 24, kFrameTop = 18, kPicker = 60, kDial = 64;
constexpr int kSliderLook = 33;  // the filter pages' slider look, no decimals
constexpr uint32_t kTabFlags = 7;

// A string of the language resources, or the English text when the resources lack it.
wxString Text(UINT id, const wchar_t* fallback) {
    // Id 0 skips the lookup and gives the fallback at once, which is how a caption without a
    // resource string is passed.
    const std::wstring text = id ? LoadResourceString(nullptr, id) : std::wstring();
    return text.empty() ? wxString(fallback) : wxString(text);
}

// A preset number the library doesn't know is shown as the number itself, so the list still gets
// an entry and the positions after it don't shift. The name is a zero-terminated 16-bit string,
// widened here one unit at a time.
wxString KernelName(int preset) {
    ConvolutionPreset kernel;
    if (!GetConvolutionPreset(&kernel, unsigned(preset))) return wxString::Format("%d", preset);
    return wxString(std::wstring(kernel.name, kernel.name + std::char_traits<char16_t>::length(kernel.name)));
}

// Linear search by control id. An id that was not added gives null, which lets the base class
// helpers serve pages that lack some of the controls.
template <class T> T* Find(const std::vector<std::pair<int, T*>>& list, int id) {
    for (const auto& [key, window] : list)
        if (key == id) return window;
    return nullptr;
}

}  // namespace

// ---- the shared column ---------------------------------------------------------------------------

CEdgeEffectDlg::CEdgeEffectDlg(int templateId, UINT titleId, uint32_t tabKind, int helpId)
    : CTabFilterPage(templateId), m_titleId(titleId), m_tabKind(tabKind), m_helpId(helpId) {}

CEdgeEffectDlg::~CEdgeEffectDlg() = default;

int CEdgeEffectDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

int CEdgeEffectDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    // Refresh0 needs this pointer: until it is set, changes still reach m_state but no preview is
    // requested.
    m_host = host;
    FillTabInfo(info, kTabFlags, m_tabKind, GetTitle(0));
    return 1;
}

std::wstring CEdgeEffectDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, m_titleId)); }

CSafeFancySlider* CEdgeEffectDlg::GetSlider(int id) const { return Find(m_sliders, id); }
CFlatComboBox* CEdgeEffectDlg::GetList(int id) const { return Find(m_lists, id); }
CColorPicker* CEdgeEffectDlg::GetPicker(int id) const { return Find(m_pickers, id); }
wxCheckBox* CEdgeEffectDlg::GetCheck(int id) const { return Find(m_checks, id); }

// The helper receives m_top and the gap along with the range, as this method doesn't move the
// column itself. The slider is filed under its id for GetSlider.
void CEdgeEffectDlg::AddSlider(int id, UINT captionId, const wchar_t* caption, int low, int high, int start) {
    m_sliders.emplace_back(id, AddPageSlider(this, id, Text(captionId, caption), low, high, start, kSliderLook, kLeft,
                                             kWidth, m_top, kGap));
}

// The entries are appended in the order of the presets array, so a position in the list is also an
// index into that array. SelectEntry and ReadControls depend on this, so the list must not be
// sorted or filtered. The window belongs to the page as its parent, and m_lists merely refers to
// it.
void CEdgeEffectDlg::AddKernelList(int id, const int* presets, size_t count) {
    auto* list = new CFlatComboBox;
    list->Create(this, id, wxPoint(kLeft, m_top), wxSize(kWidth, kRow));
    if (!IsThemed()) list->SetFlat(false);
    // Its field keeps the system's window colour whatever the scheme: so does its text.
    list->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    for (size_t i = 0; i < count; ++i) list->Append(KernelName(presets[i]));
    list->Bind(wxEVT_COMBOBOX, &CEdgeEffectDlg::OnControl, this);
    m_lists.emplace_back(id, list);
    m_top += kRow + kGap;
}

// The plain window marks the place and size where the wrapper then creates the dial. A page that
// doesn't call this has a null m_angle, hence the tests before the angle is used.
void CEdgeEffectDlg::AddAngle(int placeholderId, int startAngle) {
    auto* placeholder = new wxWindow(this, placeholderId, wxPoint(kLeft, m_top), wxSize(kWidth, kDial));
    m_angle = std::make_unique<CAngleCtrlWrapper>();
    m_angle->Configure(wxString(), 0);
    m_angle->SetInitialAngle(startAngle);
    m_angle->CreateOver(placeholder);
    m_top += kDial + kGap;
}

// The frame is 18 + 24 + 6 = 48 pixels high, so with the gap the column moves down by 56. The
// check box is bound here on the control, while the picker reports through the notification that
// FinishColumn binds on the page. What a tick means is left to the page, since ShowColourPair is
// what ties the box to the picker.
void CEdgeEffectDlg::AddColourPair(int frameId, const wchar_t* caption, int pickerId, int checkId,
                                   const wchar_t* checkCaption) {
    const int height = kFrameTop + kRow + 6;
    auto* frame = new CVykGroupBox(this, frameId, wxString(), wxPoint(kLeft, m_top), wxSize(kWidth, height));
    frame->SetText(caption);
    const int row = m_top + kFrameTop;
    auto* picker = new CColorPicker(this, pickerId, wxPoint(kLeft + 8, row), wxSize(kPicker, 20));
    // Worked across: the picker spans 22 to 82, the box starts at 14 + 16 + 60 = 90 and is 256 -
    // 24 - 60 = 172 wide, so it ends at 262, 8 pixels inside the frame's right edge at 270.
    auto* check = new wxCheckBox(this, checkId, checkCaption, wxPoint(kLeft + 16 + kPicker, row),
                                 wxSize(kWidth - 24 - kPicker, 20));
    check->Bind(wxEVT_CHECKBOX, &CEdgeEffectDlg::OnControl, this);
    m_pickers.emplace_back(pickerId, picker);
    m_checks.emplace_back(checkId, check);
    m_top += height + kGap;
}

// The edit's changes come in through the text event bound on the page, where OnControl tells them
// from other text events by comparing with m_seedEdit. The button has its own handler and doesn't
// pass through OnControl.
void CEdgeEffectDlg::AddSeed(int frameId, int editId, int buttonId) {
    const int height = kFrameTop + kRow + 6;
    auto* frame = new CVykGroupBox(this, frameId, wxString(), wxPoint(kLeft, m_top), wxSize(kWidth, height));
    frame->SetText(L"Random seed");
    const int row = m_top + kFrameTop;
    m_seedButton = new CVykButtonST;
    m_seedButton->Create(this, buttonId, "", wxPoint(kLeft + 8, row), wxSize(26, 22));
    ApplyThemeToButton(m_seedButton, buttonId, false);
    m_seedButton->SetLabel("?");
    m_seedEdit = new wxTextCtrl(this, editId, "0", wxPoint(kLeft + 40, row), wxSize(60, 22), 0,
                                wxTextValidator(wxFILTER_DIGITS));
    // Three digits keep typed seeds within 0 to 999, the range SeedValue accepts.
    m_seedEdit->SetMaxLength(3);
    m_seedButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { NewRandomSeed(); });
    m_top += height + kGap;
}

// The button is aligned to the column's right edge: 14 + 256 - 64 = 206. No gap is added below it
// because it closes the column and FinishColumn adds the bottom margin.
void CEdgeEffectDlg::AddReset() {
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 64, m_top), wxSize(64, kRow));
    ApplyThemeToButton(m_reset, kResetTip, false);
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    m_top += kRow;
}

// To be called once, after the last Add method, because the minimum height is taken from the final
// m_top. A second call would bind the handlers again and make each change run OnControl twice.
void CEdgeEffectDlg::FinishColumn() {
    SetMinSize(wxSize(kLeft + kWidth + kLeft, m_top + kLeft));
    Bind(EVT_CONTROL_NOTIFY, &CEdgeEffectDlg::OnControl, this);
    Bind(wxEVT_TEXT, &CEdgeEffectDlg::OnControl, this);
}

void CEdgeEffectDlg::OnControl(wxEvent& event) {
    // Skipping first lets other handlers see the event too, whichever return is taken below.
    event.Skip();
    // Events caused by building the page or by ShowState end here. Without this, a half-filled set
    // of controls would be read back over m_state.
    if (m_quiet) return;
    if (m_angle && m_angle->OnParentMessage(event)) return;  // it tells again once in step
    if (event.GetEventType() == EVT_CONTROL_NOTIFY) {
        const auto& notice = static_cast<CControlEvent&>(event);
        // Just these three notices mean that a value has changed. Other notices from the controls
        // neither touch the state nor cost a render.
        if (notice.Message() != WM_FANCYSLIDER_CHANGED && notice.Message() != CColorPicker::CPN_COLORCHANGED &&
            notice.Message() != CAngleCtrlBlock::kAngleChanged)
            return;
    } else if (event.GetEventType() == wxEVT_TEXT && event.GetEventObject() != m_seedEdit) {
        return;  // a list's or another edit's text
    }
    // This has to come before ShowState below, which would otherwise put the old state back into
    // the controls and undo the tick the user has just made.
    ReadControls();
    // A use-original box makes its picker follow.
    if (event.GetEventType() == wxEVT_CHECKBOX) {
        m_quiet = true;
        ShowState();
        // Cleared before Refresh0, which does nothing while the page is quiet.
        m_quiet = false;
    }
    Refresh0();
}

// The one place where a preview is requested. It does nothing while the page is quiet or before
// the host is known, so callers need no tests of their own.
void CEdgeEffectDlg::Refresh0() {
    if (!m_quiet && m_host) m_host->UpdatePreview(0);
}

// A position outside the list clears the selection instead of failing: with 3 entries, 0 to 2
// select and -1 or 3 select nothing.
void CEdgeEffectDlg::SelectEntry(int listId, int position) {
    if (CFlatComboBox* list = GetList(listId))
        list->SetSelection(position >= 0 && position < int(list->GetCount()) ? position : wxNOT_FOUND);
}

// Gives -1 both for a list with no selection and for an id that has no list.
int CEdgeEffectDlg::SelectedEntry(int listId) const {
    const CFlatComboBox* list = GetList(listId);
    return list ? list->GetSelection() : -1;
}

// The colour is written even when the box is ticked and the picker disabled. ReadControls then
// finds it there again, so unticking the box brings back the colour chosen before.
void CEdgeEffectDlg::ShowColourPair(int pickerId, int checkId, COLORREF colour, int useOriginal) {
    if (wxCheckBox* check = GetCheck(checkId)) check->SetValue(useOriginal != 0);
    if (CColorPicker* picker = GetPicker(pickerId)) {
        picker->SetColor(false, colour);
        picker->EnablePicker(useOriginal == 0);
    }
}

// A missing slider reads as 0, which lies below the ranges of the sliders on these pages, as those
// start at 1.
int CEdgeEffectDlg::SliderValue(int id) const {
    const CSafeFancySlider* slider = GetSlider(id);
    return slider ? slider->GetValue() : 0;
}

void CEdgeEffectDlg::SetSliderValue(int id, int value) {
    if (CSafeFancySlider* slider = GetSlider(id)) slider->SetValue(value);
}

// Empty text, a negative number or one above 999 also gives 0, so \"250\" is read as 250 and \"\"
// as 0.
int CEdgeEffectDlg::SeedValue() const {
    if (!m_seedEdit) return 0;
    // Read as the page reads it: at most 50 characters, and anything but digits gives 0.
    const wxString text = m_seedEdit->GetValue().Left(50);
    long seed = 0;
    return text.ToLong(&seed) && seed >= 0 && seed <= 999 ? int(seed) : 0;
}

void CEdgeEffectDlg::ShowSeed(int seed) {
    // ChangeValue, unlike SetValue, sends no text event, so showing a seed doesn't lead back into
    // OnControl.
    if (m_seedEdit) m_seedEdit->ChangeValue(wxString::Format("%d", seed));
}

void CEdgeEffectDlg::NewRandomSeed() {
    // The runtime's generator seeded with the clock; its 0..32767 scaled to 0..999.
    win::CrtRandomState random(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count() / 1000000));
    // The divisor is about 32.8, so a draw of 16384 becomes 499.5 and is cut to 499.
    const int seed = int(random.Next() / (32767.0 / 999.0));
    // As ShowSeed raises no event, the state and the preview have to be brought up to date by
    // hand, in this order: the render uses m_state, not the edit.
    ShowSeed(seed);
    ReadControls();
    Refresh0();
}

// ---- a page over its state ----------------------------------------------------------------------

namespace {

// The model's text and presets of each state.
struct PageModel {
    // The overloads let the page template pick the right functions from the type of its state
    // alone. A new kind of state needs its own Write, Read, Presets and PresetNames here.
    static std::wstring Write(const WindState& s) { return WriteWindSettings(s); }
    static std::wstring Write(const FurryEdgesState& s) { return WriteFurryEdgesSettings(s); }
    static std::wstring Write(const ColouredEdgesState& s) { return WriteColouredEdgesSettings(s); }
    static bool Read(const std::wstring& text, WindState& s) { return ReadWindSettings(text, s); }
    static bool Read(const std::wstring& text, FurryEdgesState& s) { return ReadFurryEdgesSettings(text, s); }
    static bool Read(const std::wstring& text, ColouredEdgesState& s) { return ReadColouredEdgesSettings(text, s); }
    // The state argument serves to select the overload and its value is not used.
    static std::vector<std::wstring> Presets(const WindState&) {
        const auto texts = DefaultWindPresets();
        return {texts.begin(), texts.end()};
    }
    static std::vector<std::wstring> Presets(const FurryEdgesState&) { return {DefaultFurryEdgesPreset()}; }
    static std::vector<std::wstring> Presets(const ColouredEdgesState&) { return {DefaultColouredEdgesPreset()}; }
    // Points to as many name ids as Presets returns texts, because AddDefaultPresets passes a
    // single count for both. The two states below have one preset each, so the address of a single
    // constant is enough.
    static const unsigned* PresetNames(const WindState&) { return kWindPresetNames.data(); }
    static const unsigned* PresetNames(const FurryEdgesState&) { return &kFurryEdgesPresetName; }
    static const unsigned* PresetNames(const ColouredEdgesState&) { return &kColouredEdgesPresetName; }
};

}  // namespace

// With no item, or with text that can't be read, the controls and the preview are left alone.
// Otherwise the controls are filled before the preview is asked for.
template <class State> void CEdgeEffectPage<State>::LoadSettings(CPresetItem* item, int) {
    if (!item || !PageModel::Read(PresetText(*item), m_state)) return;
    ShowState();
    Refresh0();
}

// Written from m_state without reading the controls, which works because OnControl and
// NewRandomSeed update the state at each change.
template <class State> void CEdgeEffectPage<State>::GetSettings(std::wstring& text) { text = PageModel::Write(m_state); }

template <class State> int CEdgeEffectPage<State>::AddDefaultPresets(IDefaultConfigListSet* list) {
    if (!list) return 0;
    // Held in a member, so the strings passed on below stay in place after this method returns,
    // until the next call replaces them.
    m_presetTexts = PageModel::Presets(m_state);
    AddDefaultPresetTexts(list, PageModel::PresetNames(m_state), m_presetTexts.data(), m_presetTexts.size());
    return 1;
}

// The defaults are those of a freshly made state, so they are kept in the state type and not
// repeated here. It also gives a new page its first values, at the end of OnInitDialog.
template <class State> void CEdgeEffectPage<State>::Reset() {
    m_state = State{};
    ShowState();
    Refresh0();
}

// The template's bodies are in this source file, so the pages' code has to be instantiated here. A
// page over another state needs a line of its own.
template class CEdgeEffectPage<WindState>;
template class CEdgeEffectPage<FurryEdgesState>;
template class CEdgeEffectPage<ColouredEdgesState>;

// ---- wind ---------------------------------------------------------------------------------------

CWindDlg::CWindDlg() : CEdgeEffectPage(kTemplate, 26752, 5, 12923) {}

// The page stays quiet while the controls are made. Reset comes last and writes the state's
// defaults over the start values given here.
void CWindDlg::OnInitDialog() {
    m_quiet = true;
    // A page with presets starts its column 50 pixels lower, which leaves room above the first
    // slider.
    m_top = HasPresets() ? 60 : 10;
    AddSlider(kStrength, 26746, L"Strength", 1, 100, 20);
    AddSlider(kThreshold, 26725, L"Threshold", 1, 255, 60);
    AddSlider(kChance, 26920, L"Chance of wind", 1, 100, 50);
    AddAngle(kAnglePlace, WindState{}.angle);
    AddKernelList(kEdgeList, kEdgeDetectListPresets.data(), kEdgeDetectListPresets.size());
    AddColourPair(27404, L"Wind", kWindPicker, kWindOriginal, L"Original colour");
    AddColourPair(27406, L"Background", kBackgroundPicker, kBackgroundOriginal, L"Original background");
    AddSeed(27407, kSeedEdit, kSeedButton);
    AddReset();
    FinishColumn();
    // Has to precede Reset, whose request for a preview would otherwise be dropped.
    m_quiet = false;
    Reset();
}

void CWindDlg::ShowState() {
    // The old value is saved and put back, not simply cleared, because OnControl may call this
    // while already quiet and must still be so afterwards.
    const bool quiet = m_quiet;
    m_quiet = true;
    SetSliderValue(kStrength, m_state.strength);
    SetSliderValue(kThreshold, m_state.threshold);
    SetSliderValue(kChance, m_state.chance);
    if (GetAngle()) GetAngle()->SetAngle(m_state.angle, true, true);
    SelectEntry(kEdgeList, m_state.edges.position);
    ShowColourPair(kWindPicker, kWindOriginal, m_state.windColour, m_state.useOriginalWind);
    ShowColourPair(kBackgroundPicker, kBackgroundOriginal, m_state.backgroundColour, m_state.useOriginalBackground);
    ShowSeed(m_state.seed);
    m_quiet = quiet;
}

// The counterpart of ShowState: a setting added to one has to be added to the other, or it is lost
// at the next change. The pickers and boxes are used without a null test, so both colour pairs
// must exist before this runs.
void CWindDlg::ReadControls() {
    m_state.strength = SliderValue(kStrength);
    m_state.threshold = SliderValue(kThreshold);
    m_state.chance = SliderValue(kChance);
    if (GetAngle()) m_state.angle = GetAngle()->GetAngle(true);
    // The list gives a position, not a kernel, so the choice is made from the same array that
    // filled the list. The present choice goes along, as the position may be -1.
    m_state.edges = ChooseKernelByPosition(kEdgeDetectListPresets, SelectedEntry(kEdgeList), m_state.edges);
    m_state.windColour = GetPicker(kWindPicker)->GetColor();
    m_state.backgroundColour = GetPicker(kBackgroundPicker)->GetColor();
    m_state.useOriginalWind = GetCheck(kWindOriginal)->GetValue() ? 1 : 0;
    m_state.useOriginalBackground = GetCheck(kBackgroundOriginal)->GetValue() ? 1 : 0;
    m_state.seed = SeedValue();
}

int CWindDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                  int denominator, PixelProgressFunc callback, void* context, int) {
    // 0 reports that nothing was rendered, and *destination is then left untouched.
    if (!destination || source.IsNull()) return 0;
    *destination = RenderWind(source, m_state, callback, context);
    return AnswerRender(*destination, numerator, denominator, rect, int(source->GetImageSize()));
}

// ---- furry edges --------------------------------------------------------------------------------

CFurryEdgesDlg::CFurryEdgesDlg() : CEdgeEffectPage(kTemplate, 26766, 5, 12909), m_filter(std::make_unique<CFurryEdges>()) {}

// Defined where CFurryEdges is a complete type, which deleting it through the unique_ptr requires.
CFurryEdgesDlg::~CFurryEdgesDlg() = default;

void CFurryEdgesDlg::OnInitDialog() {
    m_quiet = true;
    m_top = HasPresets() ? 60 : 10;
    // Caption id 0 means the English text is used.
    AddSlider(kFrequency, 0, L"Frequency", 1, 1000, 200);
    AddSlider(kThreshold, 26725, L"Threshold", 1, 255, 60);
    AddSlider(kFurLength, 26866, L"Fur length", 1, 1000, 150);
    AddSlider(kVariance, 26867, L"Variance", 1, 359, 30);
    AddAngle(kAnglePlace, FurryEdgesState{}.angle);
    AddKernelList(kEdgeList, kEdgeDetectListPresets.data(), kEdgeDetectListPresets.size());
    AddColourPair(27404, L"Fur", kFurPicker, kFurOriginal, L"Original colour");
    AddColourPair(27405, L"Background", kBackgroundPicker, kBackgroundOriginal, L"Original background");
    AddSeed(27401, kSeedEdit, kSeedButton);
    AddReset();
    FinishColumn();
    m_quiet = false;
    Reset();
}

// Follows the same order and the same quiet rule as the wind page, with the fur's colour in place
// of the wind's.
void CFurryEdgesDlg::ShowState() {
    const bool quiet = m_quiet;
    m_quiet = true;
    SetSliderValue(kFrequency, m_state.frequency);
    SetSliderValue(kThreshold, m_state.threshold);
    SetSliderValue(kFurLength, m_state.furLength);
    SetSliderValue(kVariance, m_state.variance);
    if (GetAngle()) GetAngle()->SetAngle(m_state.angle, true, true);
    SelectEntry(kEdgeList, m_state.edges.position);
    ShowColourPair(kFurPicker, kFurOriginal, m_state.furColour, m_state.useOriginalFur);
    ShowColourPair(kBackgroundPicker, kBackgroundOriginal, m_state.backgroundColour, m_state.useOriginalBackground);
    ShowSeed(m_state.seed);
    m_quiet = quiet;
}

void CFurryEdgesDlg::ReadControls() {
    m_state.frequency = SliderValue(kFrequency);
    m_state.threshold = SliderValue(kThreshold);
    m_state.furLength = SliderValue(kFurLength);
    m_state.variance = SliderValue(kVariance);
    if (GetAngle()) m_state.angle = GetAngle()->GetAngle(true);
    m_state.edges = ChooseKernelByPosition(kEdgeDetectListPresets, SelectedEntry(kEdgeList), m_state.edges);
    m_state.furColour = GetPicker(kFurPicker)->GetColor();
    m_state.backgroundColour = GetPicker(kBackgroundPicker)->GetColor();
    m_state.useOriginalFur = GetCheck(kFurOriginal)->GetValue() ? 1 : 0;
    m_state.useOriginalBackground = GetCheck(kBackgroundOriginal)->GetValue() ? 1 : 0;
    m_state.seed = SeedValue();
}

int CFurryEdgesDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                        int denominator, PixelProgressFunc callback, void* context, int) {
    if (!destination || source.IsNull()) return 0;
    // The source's size in bytes stands for the source in the request, next to the zoom and the
    // rectangle.
    const int sourceKey = int(source->GetImageSize());
    // The edge map of the last render serves again while the request is the same.
    m_filter->SetKeepState(IsSameRenderRequest(numerator, denominator, rect, sourceKey) ? 1 : 0);
    // The parameters are made afresh from m_state for each render, while m_filter lives as long as
    // the page so that its kept state can carry over from one render to the next.
    CFurryEdgesParams params = FurryEdgesParams(m_state);
    *destination = RunPageFilter(*m_filter, source, params, callback, context);
    // Gets the same zoom, rectangle and key that were compared above.
    return AnswerRender(*destination, numerator, denominator, rect, sourceKey);
}

// ---- coloured edges -----------------------------------------------------------------------------

CColoredEdgesDlg::CColoredEdgesDlg() : CEdgeEffectPage(kTemplate, 26748, 3, 12906) {}

// This page has neither dial nor seed, so m_angle and m_seedEdit stay null, and the shared code
// tests for that. The colour pair is borrowed for a picker and a blur box that have nothing to do
// with each other.
void CColoredEdgesDlg::OnInitDialog() {
    m_quiet = true;
    m_top = HasPresets() ? 60 : 10;
    AddSlider(kIntensity, 0, L"Intensity", 1, 100, 20);
    AddColourPair(27401, L"Edges", kPicker, kUseBlur, L"Blur the edges");
    AddKernelList(kEdgeList, kEdgeDetectListPresets.data(), kEdgeDetectListPresets.size());
    AddKernelList(kBlurList, kEdgeBlurListPresets.data(), kEdgeBlurListPresets.size());
    AddReset();
    FinishColumn();
    m_quiet = false;
    Reset();
}

void CColoredEdgesDlg::ShowState() {
    const bool quiet = m_quiet;
    m_quiet = true;
    SetSliderValue(kIntensity, m_state.intensity);
    // The blur box belongs to the kernels, not to the colour: the picker stays usable.
    GetPicker(kPicker)->SetColor(false, m_state.colour);
    GetCheck(kUseBlur)->SetValue(m_state.useBlur != 0);
    SelectEntry(kEdgeList, m_state.edges.position);
    SelectEntry(kBlurList, m_state.blur.position);
    m_quiet = quiet;
}

// Both lists are read even when blur is off, so the chosen blur kernel is kept for when the box is
// ticked again.
void CColoredEdgesDlg::ReadControls() {
    m_state.intensity = SliderValue(kIntensity);
    m_state.colour = GetPicker(kPicker)->GetColor();
    m_state.useBlur = GetCheck(kUseBlur)->GetValue() ? 1 : 0;
    m_state.edges = ChooseKernelByPosition(kEdgeDetectListPresets, SelectedEntry(kEdgeList), m_state.edges);
    m_state.blur = ChooseKernelByPosition(kEdgeBlurListPresets, SelectedEntry(kBlurList), m_state.blur);
}

int CColoredEdgesDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                          int denominator, PixelProgressFunc callback, void* context, int) {
    if (!destination || source.IsNull()) return 0;
    *destination = RenderColouredEdges(source, m_state, callback, context);
    return AnswerRender(*destination, numerator, denominator, rect, int(source->GetImageSize()));
}

// Ties each class name to a function that makes a new page on every call and hands its ownership
// to the caller. The arguments are ignored, as these pages are built without any.
void RegisterEdgeEffectPages() {
    RegisterFilterPage("CWindDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CWindDlg>();
    });
    RegisterFilterPage("CFurryEdgesDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CFurryEdgesDlg>();
    });
    RegisterFilterPage("CColoredEdgesDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CColoredEdgesDlg>();
    });
}
