/*
 * Turns a page description into a working filter tab: it builds the described controls, reads them
 * back as values, and runs the effect's filter with them. A change in a control asks the host for
 * a preview, and rendering then calls GetValues, packs the result into filter parameters and runs
 * the filter. Two members steer this: m_quiet mutes preview requests while the page itself fills
 * the controls, and m_reset, the last control made, marks the window as complete. GetTabInfo has
 * to hand over the host before previews, tools or selections can work. Settings text, picked
 * points and Reset all go back into the controls through SetValues.
 */
#include "EditUI/SliderTabFilterPage.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cwchar>

#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "Controls/sliders/FancySliderCore.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/choosers/AngleCtrlBlock.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterGrid.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/SliderPageCatalogue.h"
#include "EditUI/ControlGroupWrappers.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/EditViewTool.h"
#include "EditUI/FilterControls.h"
#include "EditUI/PerspectiveTool.h"
#include "EditUI/PickerTools.h"
#include "EditUI/SurveyButton.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/FilterRegistry.h"
#include "ImageLib/ImageFilter.h"
#include "ImageLib/PixelFormat.h"
#include "Win/CrtRandom.h"

namespace {

constexpr int kSliderLayout = 0;  // the filter pages' slider look: a light channel under its black caption
// Margin at the left of the controls; it is taken off the page width twice, so the right side gets
// the same, and it also pads the page below the Reset button.
constexpr int kLeft = 14;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

wxRect ToRect(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The source with the selected pixels taken from `filled`, an image of its size and depth: a fill
// worked out on a 24-bit copy of a deeper picture changes nothing outside the selection.
CDIBPtr KeepUnselected(const CDIBPtr& source, const CDIBPtr& filled, const CDIBPtr& selection) {
    // An empty result makes the render fail. Pixels are copied as raw bytes, so both pictures need
    // one depth, and the loops run on the source's bounds, so all three images need its size.
    if (filled.IsNull() || selection.IsNull() || filled->GetBitCount() != source->GetBitCount() ||
        !(filled->GetSize() == source->GetSize()) || !(selection->GetSize() == source->GetSize()))
        return {};
    // The result starts as a copy, which leaves the source untouched and supplies each pixel that
    // the selection does not mark.
    CDIBPtr result = GetDIBManager()->CopyDIB(source);
    if (result.IsNull())
        return {};
    // Bytes per pixel: 48 bits give 6, 24 bits give 3.
    const size_t pixel = size_t(source->GetBitCount() / 8);
    for (int y = 0; y < source->GetHeight(); ++y) {
        // The selection holds one byte per pixel, and a value other than 0 takes the filled pixel
        // whole: 1 counts as much as 255, with no blending at a soft edge.
        const uint8_t* chosen = selection->GetScanLine(y);
        const uint8_t* from = filled->GetScanLine(y);
        uint8_t* to = result->GetScanLine(y);
        for (int x = 0; x < source->GetWidth(); ++x)
            if (chosen[x])
                std::memcpy(to + size_t(x) * pixel, from + size_t(x) * pixel, pixel);
    }
    return result;
}

}  // namespace

CSliderTabFilterPage::CSliderTabFilterPage() : CTabFilterPage(kTemplate) {}

CSliderTabFilterPage::~CSliderTabFilterPage() = default;

int CSliderTabFilterPage::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

// The quality is the low byte of the options, held to 0..2: 0x0101 gives 1, 0x0105 gives 2, and
// the higher bits do not count.
int CSliderTabFilterPage::RenderQuality(int options) { return std::clamp(options & 0xFF, 0, 2); }

// Works in two passes, since the layout needs the real slider size: the sliders are first made at
// a provisional place and measured, then SliderPageLayout yields the rectangles for them and for
// the other controls.
void CSliderTabFilterPage::OnInitDialog() {
    const SliderPageDescription& d = m_description;
    // Without a usable DPI the layout counts with 96, the Windows value for 100 percent scaling.
    const int dpi = GetDPI().x > 0 ? GetDPI().x : 96;
    SliderPageMetrics metrics;
    const int parentWidth = GetParent() ? GetParent()->GetClientSize().x : 0;
    // A missing or narrow parent cannot press the page below the default width of the metrics.
    metrics.pageWidth = std::max(parentWidth, metrics.pageWidth);
    // Events raised while the controls are being made would otherwise ask for previews of a
    // half-built page.
    m_quiet = true;
    // A slider lays its edit out when it is made, in what its width leaves beside the track: made
    // as wide as the page, as the other pages' sliders are, its edit shows four digits whole.
    const int sliderWidth = std::max(int(metrics.slider.cx), metrics.pageWidth - 2 * kLeft);
    for (size_t i = 0; i < d.sliders.size(); ++i) {
        auto* slider = new CSafeFancySlider;
        // The qualified call picks wxWindow's own Create, whatever Create the slider's class may
        // declare itself.
        slider->wxWindow::Create(this, kSliderIds[i], wxPoint(kLeft, 0), wxSize(sliderWidth, metrics.slider.cy));
        slider->SetLabel(d.sliders[i].caption);
        InitFancySlider(slider, d.sliders[i].minimum, d.sliders[i].maximum, d.sliders[i].defaultValue, kSliderLayout);
        const wxSize size = slider->CalcSize();
        // An empty measure leaves the assumed size in place. One size serves all the rows, so the
        // last slider with a usable measure decides it.
        if (size.x > 0 && size.y > 0)
            metrics.slider = {size.x, size.y};
        m_sliders[i] = slider;
    }
    // Has to follow the loop above, which puts the measured slider size into the metrics.
    m_rects = SliderPageLayout(d, dpi, HasPresets() != 0, metrics);
    // Captioned controls take the page's width: their placeholders give the height and the top.
    const int wide = metrics.pageWidth - 2 * kLeft;
    for (size_t i = 0; i < d.sliders.size(); ++i)
        m_sliders[i]->SetSize(ToRect(m_rects.sliders[i]));

    if (d.hasAngle) {
        m_angle = std::make_unique<CAngleCtrlWrapper>();
        m_angle->Configure(d.angle.caption, 0);
        m_angle->SetInitialAngle(d.angle.defaultAngle);
        // The limit keeps the right margin free: a page 300 wide gives 286.
        m_angle->SetRightLimit(metrics.pageWidth - kLeft);
        m_angle->Create(this, ToRect(m_rects.angle), kAngle);
    }
    if (d.hasColorPicker) {
        const ColorPickerDescription& c = d.colorPicker;
        m_picker = std::make_unique<CColorPickerWrapper>();
        m_picker->Configure(c.hasCheckBox != 0, c.caption1, c.caption2);
        m_picker->SetInitialCheck(c.defaultCheck);
        m_picker->Create(this, ToRect(m_rects.colorPicker));
        // The check state goes in before Create, the colour only once the control exists.
        m_picker->SetColor(c.defaultColour);
    }
    for (size_t g = 0; g < d.groups.size(); ++g) {
        const ButtonGroupDescription& group = d.groups[g];
        auto wrapper = std::make_unique<CButtonGroupWrapper>();
        wrapper->Configure(group.hasCaption, group.present[0], group.present[1], group.present[2], group.caption,
                           group.buttons[0], group.buttons[1], group.buttons[2], group.style);
        wrapper->Create(this, ToRect(m_rects.groups[g]));
        // A wrapper sits at the index of its description, which GetValues and SetValues rely on
        // when they walk both lists together.
        m_groups[g] = std::move(wrapper);
    }
    if (d.randomSeed) {
        m_seedButton = new CVykButtonST;
        m_seedButton->Create(this, kSeedButton, "", ToRect(m_rects.seedButton).GetTopLeft(),
                             ToRect(m_rects.seedButton).GetSize());
        ApplyThemeToButton(m_seedButton, kSeedButton, false);
        m_seedButton->SetLabel("?");
        // Digits only and at most three of them: a typed seed stays within 0..999, with the same
        // top as a drawn one.
        wxTextValidator digits(wxFILTER_DIGITS);
        m_seedEdit = new wxTextCtrl(this, kSeedEdit, "1", ToRect(m_rects.seedEdit).GetTopLeft(),
                                    ToRect(m_rects.seedEdit).GetSize(), 0, digits);
        m_seedEdit->SetMaxLength(3);
        m_seedButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { NewRandomSeed(); });
        // The event is not skipped, so a seed edit ends here and does not climb to the page's own
        // wxEVT_TEXT handler as well, which is bound further down.
        m_seedEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Refresh0(); });
    }
    if (d.pointTool)
        new wxStaticText(this, kPointHint, Text(kPointHint), ToRect(m_rects.pointHint).GetTopLeft(),
                         wxSize(wide, m_rects.pointHint.bottom - m_rects.pointHint.top));
    if (d.perspectiveTool)
        new wxStaticText(this, kPerspectiveHint, Text(kPerspectiveHint), ToRect(m_rects.perspectiveHint).GetTopLeft(),
                         wxSize(wide, m_rects.perspectiveHint.bottom - m_rects.perspectiveHint.top));
    if (d.selectionHint) {
        auto* hint = new wxStaticText(this, kSelectionHint, Text(kSelectionHint), ToRect(m_rects.selectionHint).GetTopLeft(),
                                      wxSize(wide, m_rects.selectionHint.bottom - m_rects.selectionHint.top));
        hint->Wrap(wide);
    }
    // Keep this the last control created: GetValues and SetValues take a set m_reset as proof that
    // the sliders and groups are there.
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", ToRect(m_rects.reset).GetTopLeft(), ToRect(m_rects.reset).GetSize());
    ApplyThemeToButton(m_reset, kResetTip, false);
    m_reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Reset(); });
    SetMinSize(wxSize(metrics.pageWidth, m_rects.reset.bottom + kLeft));

    Bind(EVT_CONTROL_NOTIFY, &CSliderTabFilterPage::OnControl, this);
    Bind(wxEVT_TEXT, &CSliderTabFilterPage::OnControl, this);
    // The picker follows its check box by itself; the page only renders anew.
    Bind(wxEVT_CHECKBOX, &CSliderTabFilterPage::OnGroupButton, this, kColourCheck);
    // Both event kinds are bound for each id, as a group may hold radio buttons or check boxes.
    for (int id : kButtonIds) {
        Bind(wxEVT_RADIOBUTTON, &CSliderTabFilterPage::OnGroupButton, this, id);
        Bind(wxEVT_CHECKBOX, &CSliderTabFilterPage::OnGroupButton, this, id);
    }
    // Bound only while the test log is on, so that idle time costs the page nothing otherwise.
    if (test_events::Enabled()) Bind(wxEVT_IDLE, [this](wxIdleEvent&) { NotePlace(); });
    m_quiet = false;
    // Works only now that m_reset is set. SetValues mutes the controls by itself, so the fill
    // stays silent and the Refresh0 after it makes the request.
    SetValues(DefaultValues(d));
    Refresh0();
}

void CSliderTabFilterPage::NotePlace() {
    // The page moves as the host scrolls and its slider's thumb as the value changes: the test
    // event log says where the first slider's thumb and the end of its travel are on the frame,
    // each time they move, so that a program test can drag it as a user does.
    CBitmapSlider* track = m_sliders[0] && IsShownOnScreen() ? m_sliders[0]->GetBitmapSlider() : nullptr;
    if (!track) return;
    const CBitmapSliderCore& core = track->Core();
    const int middle = core.ThumbPlace().y + core.ThumbHeight() / 2;
    const wxPoint thumb = PointOnFrame(track, wxPoint(core.PositionToPixel(core.GetPos(), false), middle));
    // Idle events repeat, so a thumb still at its noted place is not logged again. A value change
    // too small to move it by a pixel logs nothing either.
    if (thumb == m_notedThumb) return;
    m_notedThumb = thumb;
    const wxPoint end = PointOnFrame(track, wxPoint(core.PositionToPixel(core.GetRangeMax(), false), middle));
    test_events::Event("slider page placed")
        .Add("effect", m_description.effect)
        .Add("value", m_sliders[0]->GetValue())
        .Add("thumbX", thumb.x)
        .Add("thumbY", thumb.y)
        .Add("endX", end.x);
}

// The gate for requests that come from the controls: it stays shut while m_quiet is set and until
// GetTabInfo has supplied a host.
void CSliderTabFilterPage::Refresh0() {
    if (!m_quiet && m_host)
        m_host->UpdatePreview(0);
}

void CSliderTabFilterPage::OnControl(wxEvent& event) {
    event.Skip();
    // The angle wrapper sees the event first, text events included; one that it claims ends here,
    // without a refresh from this handler.
    if (m_angle && m_angle->OnParentMessage(event))
        return;
    // Makes the cast below valid: this handler is bound to wxEVT_TEXT too, and such an event is no
    // CControlEvent.
    if (event.GetEventType() != EVT_CONTROL_NOTIFY)
        return;
    const auto& notice = static_cast<CControlEvent&>(event);
    switch (notice.Message()) {
    case WM_FANCYSLIDER_CHANGED:
    case CAngleCtrlBlock::kAngleChanged:
    case CColorPicker::CPN_COLORCHANGED: Refresh0(); break;
    default: break;
    }
}

void CSliderTabFilterPage::OnGroupButton(wxCommandEvent& event) {
    event.Skip();
    Refresh0();
}

CSafeFancySlider* CSliderTabFilterPage::GetSlider(int index) const {
    // The range is tested before the cast to size_t, which would turn an index of -1 into a huge
    // one.
    return index >= 0 && index < kMaxSliders ? m_sliders[size_t(index)] : nullptr;
}

CButtonGroupWrapper* CSliderTabFilterPage::GetButtonGroup(int group) const {
    return group >= 0 && group < kMaxButtonGroups ? m_groups[size_t(group)].get() : nullptr;
}

wxWindow* CSliderTabFilterPage::GetGroupButton(int group, int button) const {
    const CButtonGroupWrapper* wrapper = GetButtonGroup(group);
    return wrapper ? wrapper->GetButton(button) : nullptr;
}

wxCheckBox* CSliderTabFilterPage::GetColourCheck() const { return m_picker ? m_picker->GetCheckBox() : nullptr; }

CAngleCtrlBlock* CSliderTabFilterPage::GetAngleBlock() const { return m_angle ? m_angle->GetBlock() : nullptr; }

SliderPageValues CSliderTabFilterPage::GetValues() const {
    const SliderPageDescription& d = m_description;
    if (!m_reset)  // no window yet: the defaults
        return DefaultValues(d);
    SliderPageValues v;
    // Sliders and groups are used without a null test: the m_reset check above has shown that
    // OnInitDialog made one for each description.
    for (size_t i = 0; i < d.sliders.size(); ++i)
        v.sliders[i] = m_sliders[i]->GetValue();
    if (m_angle)
        v.angle = m_angle->GetAngle(false);
    if (m_picker) {
        v.colour = m_picker->GetColor();
        // A picker without a check box reports the description's default as its state, turned into
        // 1 or 0.
        v.colourCheck = d.colorPicker.hasCheckBox ? m_picker->GetCheck() : d.colorPicker.defaultCheck ? 1 : 0;
    }
    for (size_t g = 0; g < d.groups.size(); ++g)
        for (int b = 0; b < kGroupButtons; ++b)
            v.buttons[g][size_t(b)] = m_groups[g]->GetCheck(b);
    if (m_seedEdit) {
        long seed = 0;
        // An empty field does not convert and counts as 0, the seed switched off.
        v.seed = m_seedEdit->GetValue().ToLong(&seed) ? int(seed) : 0;
    }
    return v;
}

// Values that come before the window exists are dropped. In a style 1 group the marks 0, 1, 0 lead
// to one SetCheck call, for button 1; other styles get a call for each button, so that clearing a
// mark arrives too.
void CSliderTabFilterPage::SetValues(const SliderPageValues& v) {
    if (!m_reset)
        return;
    const SliderPageDescription& d = m_description;
    // Cleared at the end, not put back to its earlier state: a caller that set m_quiet itself
    // finds it off after this call.
    m_quiet = true;
    for (size_t i = 0; i < d.sliders.size(); ++i)
        m_sliders[i]->SetValue(ClampToSlider(d.sliders[i], v.sliders[i]));
    if (m_angle)
        m_angle->SetAngle(v.angle, true, true);
    if (m_picker) {
        m_picker->SetColor(v.colour);
        m_picker->SetCheck(v.colourCheck);
    }
    // A radio group is set by the button it checks: the toolkit clears the others.
    for (size_t g = 0; g < d.groups.size(); ++g)
        for (int b = 0; b < kGroupButtons; ++b)
            if (v.buttons[g][size_t(b)] || d.groups[g].style != 1)
                m_groups[g]->SetCheck(b, v.buttons[g][size_t(b)]);
    if (m_seedEdit)
        m_seedEdit->ChangeValue(wxString::Format("%d", v.seed));
    m_quiet = false;
}

int CSliderTabFilterPage::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    // Kept for later previews, tools and selections; until this call the methods that need a host
    // do without it or return early.
    m_host = host;
    FillTabInfo(info, uint32_t(m_description.tabFlags), uint32_t(m_description.tabKind), GetTitle(0).substr(0, 256));
    return 1;
}

std::wstring CSliderTabFilterPage::GetTitle(int) {
    return LimitTitle(LoadResourceString(nullptr, m_description.titleId));
}

void CSliderTabFilterPage::GetSettings(std::wstring& text) {
    text = WriteSliderSettings(m_description, GetTitle(0), GetValues());
}

void CSliderTabFilterPage::LoadSettings(CPresetItem* item, int) {
    if (!item)
        return;
    // The item's buffer need not end in a zero: wcsnlen stops at the first one or at the end of
    // the data.
    const std::wstring text(item->data.data(), wcsnlen(item->data.data(), item->data.size()));
    // A copy of the current values, so whatever a failed read writes into it does not reach the
    // controls.
    SliderPageValues values = GetValues();
    if (!ReadSliderSettings(m_description, text, values))
        return;  // not a settings text: the controls keep their values
    SetValues(values);
    Refresh0();
}

void CSliderTabFilterPage::Reset() {
    SetValues(DefaultValues(m_description));
    // The corners live in the tool and not in the page's values, so SetValues cannot restore them.
    // A tool that is no CEditViewTool gives null and is left alone.
    if (m_description.perspectiveTool && m_host)
        if (auto* tool = dynamic_cast<CEditViewTool*>(static_cast<CSubject*>(m_host->GetTool())))
            tool->Reset();
    Refresh0();
}

void CSliderTabFilterPage::NewRandomSeed() {
    // Uniform over 1..999: draws of the top partial block are drawn again, so that no seed is
    // likelier than another and 0 (the seed switched off) never comes.
    static win::CrtRandomState random(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    // With a CRT_RAND_MAX of 32767, 32768 % 999 is 800 and the limit 31968: draws from there up
    // are repeated, and each seed is left with exactly 32 draws. A draw of 0 gives seed 1, 998
    // gives 999, and 999 gives 1 again.
    constexpr int kSeeds = 999, kLimit = (win::CRT_RAND_MAX + 1) - (win::CRT_RAND_MAX + 1) % kSeeds;
    int draw = random.Next();
    while (draw >= kLimit)
        draw = random.Next();
    if (m_seedEdit)
        m_seedEdit->ChangeValue(wxString::Format("%d", 1 + draw % kSeeds));
    Refresh0();
}

void CSliderTabFilterPage::OnActivate() {
    if (!m_host)
        return;
    if (m_description.pointTool) {
        m_host->CreateTool(CPointSelectTool::kId, nullptr);
        if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
            // Attaching the page to the tool is what brings the tool's notices back to Update.
            tool->Attach(this);
            m_tool = tool;
            if (auto* view = dynamic_cast<CEditViewTool*>(tool))
                view->SetMode(1);
        }
    }
    if (m_description.perspectiveTool) {
        m_host->CreateTool(CPerspectiveTool::kId, nullptr);
        if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
            tool->Attach(this);
            m_tool = tool;
        }
    }
    // The other branch is needed as well: a page without a grid clears one that may still be there
    // from before.
    if (m_description.filterGrid)
        m_host->CreateFilterGrid();
    else
        m_host->DeleteFilterGrid();
}

void CSliderTabFilterPage::Update(int code, void* data) {
    if (code == kPointPicked && data) {
        // The data of a picked point is two doubles, x and then y. They are merged into the
        // current values, so the page's other settings go through SetValues unchanged.
        const auto* xy = static_cast<const double*>(data);
        SliderPageValues values = GetValues();
        ApplyPickedPoint(m_description, values, xy[0], xy[1]);
        SetValues(values);
        Refresh0();
    } else if (code == kPerspectiveChanged && m_host) {
        // Moved corners change no control. The host is called directly because Refresh0 would pass
        // 0 in place of 1.
        m_host->UpdatePreview(1);
    }
}

// Makes the filter at first use and keeps it with the page, so that buffers it holds can serve the
// next render. The name counts only on that first call.
CImageFilter* CSliderTabFilterPage::FilterFor(const char* name) {
    if (!m_filterMade) {
        m_filter = CreateFilterByName(name);
        m_filterMade = true;
    }
    return m_filter.get();
}

void CSliderTabFilterPage::SetKeepState(int on) {
    // A filter exists only after FilterFor was given a name, so testing m_filter first means that
    // the effect has one here.
    if (m_filter && KeepsBuffers(EffectFilterName(m_description.effect)))
        m_filter->SetKeepState(on);
}

// The render's key comes from the image size, which another picture can share, so a new picture is
// announced here: the keep state goes off before the preview is asked for.
void CSliderTabFilterPage::OnImageChanged() {
    SetKeepState(0);
    if (m_host)
        m_host->UpdatePreview(0);
}

// Returns 1 with a picture in *destination, or 0. The early exits leave *destination as it was,
// while a filter run that fails leaves it empty.
int CSliderTabFilterPage::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                              int denominator, PixelProgressFunc callback, void* context,
                                              int options) {
    if (!destination || source.IsNull())
        return 0;
    const int effect = m_description.effect;
    const char* name = EffectFilterName(effect);
    // A filter that no library registered renders nothing until one does.
    CImageFilter* filter = name ? FilterFor(name) : nullptr;
    if (!filter)
        return 0;
    const int sourceKey = int(source->GetImageSize());
    // The same scale, rectangle and source key as the remembered request let the filter go on with
    // its buffers; a difference in one of them switches that off.
    SetKeepState(IsSameRenderRequest(numerator, denominator, rect, sourceKey) ? 1 : 0);

    EffectInputs inputs;
    inputs.values = GetValues();
    // Replaces the raw button marks with the ones GetGroupCheck works out, for unused groups too.
    // It reads the values being rewritten here, so later buttons see the earlier results.
    for (size_t g = 0; g < kMaxButtonGroups; ++g)
        for (int b = 0; b < kGroupButtons; ++b)
            inputs.values.buttons[g][size_t(b)] = GetGroupCheck(m_description, inputs.values, int(g), b);
    // A page without a seed field passes 0, whatever its values hold.
    if (!m_description.randomSeed)
        inputs.values.seed = 0;
    inputs.numerator = numerator, inputs.denominator = denominator;
    inputs.quality = RenderQuality(options);
    if (effect == kInpaintEffect) {
        // The selection over this very source; without one there is nothing to fill.
        if (m_host)
            m_host->GetSelectionForRun(&inputs.selection);
        // The sizes must match because selection and source are paired pixel by pixel, here and in
        // KeepUnselected.
        if (inputs.selection.IsNull() || !(inputs.selection->GetSize() == source->GetSize()))
            return 0;
    }
    // This effect takes its shape from the perspective tool's corners, so without that tool there
    // is nothing to render. The corners are passed as a bare pointer, which has to stay valid
    // while the parameters are built.
    if (effect == 38) {
        auto* tool = m_host ? dynamic_cast<CPerspectiveTool*>(static_cast<CSubject*>(m_host->GetTool())) : nullptr;
        if (!tool)
            return 0;
        inputs.corners = reinterpret_cast<const int32_t*>(tool->GetCorners());
        inputs.sourceBounds = tool->GetSourceBounds();
    }
    // A negative number means no grid button applies. Rendering thus also brings the host's grid
    // into line with the values just read.
    const int grid = FilterGridButton(effect, m_description, inputs.values);
    if (grid >= 0 && m_host)
        if (auto* filterGrid = static_cast<CFilterGrid*>(m_host->GetFilterGrid()))
            filterGrid->ShowGrid(grid);
    std::unique_ptr<CFilterParams> params = BuildEffectParams(effect, inputs);
    if (!params)
        return 0;
    params->progressFunc = callback;
    params->progressData = context;
    if (effect == kInpaintEffect && source->GetPixelFormat() == PF_RGB48) {
        // The fill works on 24 bits; the picture keeps its own 16-bit channels outside the selection.
        const CDIBPtr shallow = ConvertImage48To24(source);
        // An empty picture at any stage is carried through to *destination, so the one test after
        // the branches catches them all.
        const CDIBPtr filled = shallow.IsNull() ? CDIBPtr() : filter->Run(shallow, *params);
        *destination = filled.IsNull() ? CDIBPtr() : KeepUnselected(source, ConvertImage24To48(filled), inputs.selection);
    } else {
        *destination = filter->Run(source, *params);
    }
    if (destination->IsNull())
        return 0;
    // Reached only when the run gave a picture; the next request is compared with this one to set
    // the keep state.
    RememberRenderRequest(numerator, denominator, rect, sourceKey);
    return 1;
}

// The inpaint effect counts as present only while there is a selection, and the flag plays no
// part; other effects leave the answer to the base class.
int CSliderTabFilterPage::HasEffect(int flag) {
    if (m_description.effect != kInpaintEffect)
        return CTabFilterPage::HasEffect(flag);
    CDIBPtr selection;
    if (m_host)
        m_host->GetSelectionForRun(&selection);
    return selection.IsNull() ? 0 : 1;
}

void RegisterSliderFilterPages() {
    RegisterFilterPage("CSliderTabFilterPage", [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        auto page = std::make_unique<CSliderTabFilterPage>();
        // Fills the page's description in place, before any window or tab info is asked of it. A
        // title id that describes no page gives null.
        if (!DescribeSliderPage(args.sliderTitleId, [](UINT id) { return LoadResourceString(nullptr, id); },
                                page->Description()))
            return nullptr;
        return page;
    });
}
