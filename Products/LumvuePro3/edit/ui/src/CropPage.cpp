/*
 * Runs the crop page, whose ratio list, size fields, unit and shade slider drive a crop tool on
 * the host's view; the tool reports changes back through Update. The tool's rectangle, m_ratio and
 * the stored field texts describe the same crop and must be kept in step. Fields are written with
 * ChangeValue when no handler should run and with SetValue when it should. Free-angle mode swaps
 * in another tool and works on m_freeCrop instead. RenderFilteredImage cuts the image according to
 * the mode in force.
 */
#include "EditUI/CropPage.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/PPMessageBox.h"
#include "Edit/ExposurePages.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/SizeEstimator.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterDlg.h"
#include "EditUI/FreeAngleCropTool.h"
#include "EditUI/SmallFilterDialogs.h"
#include "ControlsUI/ButtonST.h"
#include "EditUI/TabCtrlSetColors.h"
#include "EditUI/ViewTabManager.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"

namespace {

constexpr int kLeft = 14, kTop = 60, kWidth = 240, kRow = 26, kEditWidth = 70, kGap = 8;
constexpr int kSliderLayout = 33;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

std::wstring ValueText(const wxTextCtrl* edit) { return edit->GetValue().ToStdWstring(); }
double ValueOf(const std::wstring& text) { return std::wcstod(text.c_str(), nullptr); }

}  // namespace

CCropDlg::CCropDlg(uint32_t formatTag) : CTabFilterPage(kTemplate), m_formatTag(formatTag) {}

CCropDlg::~CCropDlg() = default;

int CCropDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

// The host creates the tool and is then asked for it. Attaching makes this page its observer, so
// the tool's notices arrive in Update.
void CCropDlg::AttachTool() {
    if (!m_host)
        return;
    m_host->CreateTool(CCropTool::kToolId, nullptr);
    if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
        tool->Attach(this);
        m_tool = tool;
    }
}

void CCropDlg::AttachFreeAngleTool() {
    if (!m_host)
        return;
    m_host->CreateTool(CFreeAngleCropTool::kToolId, nullptr);
    // The checked cast matters: if the host's current tool is of another kind, nothing is attached
    // and m_tool keeps its value.
    auto* tool = dynamic_cast<CFreeAngleCropTool*>(static_cast<CEditViewTool*>(m_host->GetTool()));
    if (!tool)
        return;
    tool->Attach(this);
    m_tool = tool;
    // The quad is a member and not a local because Update and Reset rewrite it in place and then
    // only call Redraw.
    m_freeCrop.WriteQuad(m_quad);
    tool->SetOption(CFreeAngleCropTool::kOptionQuad, &m_quad);
    // The rectangle is there already: the first press grabs, moves or turns it.
    tool->SetOption(CFreeAngleCropTool::kOptionStarted, nullptr);
    tool->Redraw();
}

// Gives null while the host's tool is not a free-angle one, which callers have to test.
CFreeAngleCropTool* CCropDlg::FreeAngleTool() const {
    return dynamic_cast<CFreeAngleCropTool*>(static_cast<CEditViewTool*>(GetTool()));
}

void CCropDlg::SetFreeAngle(bool on) {
    // Brings the box into line when the mode is changed from code. SetValue sends no event, so
    // this doesn't call the function again.
    if (m_freeAngleBox && m_freeAngleBox->GetValue() != on)
        m_freeAngleBox->SetValue(on);
    if (on == m_freeAngle)
        return;
    m_freeAngle = on;
    EnableRectangleControls(!on);
    if (on) {
        const SIZE image = SourceSize();
        // The upright rectangle is taken before the tool is replaced; Reset and the way back to
        // normal mode both need it. Without a crop tool the middle half of the image serves: 400 x
        // 300 gives {100, 75, 300, 225}.
        m_lastRect = CropTool() ? CropTool()->GetCropRect()
                                : RECT{image.cx / 4, image.cy / 4, image.cx / 2 + image.cx / 4, image.cy / 2 + image.cy / 4};
        m_freeCrop.SetImageSize(image.cx, image.cy);
        m_freeCrop.SetRect(m_lastRect.left, m_lastRect.top, m_lastRect.right, m_lastRect.bottom);
        AttachFreeAngleTool();
    } else {
        // Leaving the mode makes a new crop tool, so the shade and the remembered rectangle have
        // to be given to it again. A turn made in free-angle mode is dropped.
        AttachTool();
        if (CCropTool* tool = CropTool()) {
            tool->SetShadeLevel(m_outside ? m_outside->GetValue() : -40);
            tool->SetCropRect(m_lastRect.left, m_lastRect.top, m_lastRect.right, m_lastRect.bottom);
            ShowCropSize();
        }
    }
    // The view shows the preview under the free-angle tool, which the crop tool painted over.
    if (m_host)
        m_host->UpdatePreview(1);
}

void CCropDlg::EnableRectangleControls(bool enable) {
    // Controls may still be null when this runs, so each is tested first.
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_ratioList, m_keep, m_landscape, m_unitList, m_widthEdit,
                                                        m_heightEdit, m_outside, m_estimateButton})
        if (w)
            w->Enable(enable);
    // The spin buttons are not kept in members and are found among the page's children by their
    // type.
    for (wxWindow* child : GetChildren())
        if (dynamic_cast<CVykSpinButtonCtrl*>(child))
            child->Enable(enable);
    // Resolution has no meaning for a size in pixels, so turning the controls on must not enable
    // this field in that unit.
    if (m_resolutionEdit)
        m_resolutionEdit->Enable(enable && m_unit != kCropPixels);
    // The delete button has a condition of its own, a selected stored ratio, and can't simply be
    // enabled with the rest.
    if (enable)
        SetDeleteEnabled();
    else if (m_delete)
        m_delete->Enable(false);
}

// A missing host or image gives 0 by 0.
SIZE CCropDlg::SourceSize() const {
    if (!m_host)
        return {0, 0};
    CDIBPtr source;
    m_host->GetSourceImage(&source);
    return source.IsNull() ? SIZE{0, 0} : SIZE{source->GetWidth(), source->GetHeight()};
}

int CCropDlg::Resolution() const {
    // Empty text or text without a leading number reads as 0, which OnResolutionChanged ignores.
    return m_resolutionEdit ? int(std::wcstol(ValueText(m_resolutionEdit).c_str(), nullptr, 10)) : 0;
}

void CCropDlg::OnInitDialog() {
    // While this flag is set, OnSizeTyped and OnResolutionChanged return at once.
    m_loading = true;
    // The tool is attached first because the initial rectangle, shade and size fields below are
    // exchanged with it.
    AttachTool();
    int y = kTop;
    m_ratioList = new CFlatComboBox;
    m_ratioList->Create(this, kRatioList, wxPoint(kLeft, y), wxSize(kWidth - 34, kRow));
    m_ratioList->SetFlat(true);
    m_ratioList->SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    m_delete = new CVykButtonST;
    m_delete->Create(this, kDeleteRatio, L"\u2715", wxPoint(kLeft + kWidth - 28, y), wxSize(28, kRow));
    ApplyThemeToButton(m_delete, kDeleteTip, false);
    y += kRow + kGap;
    m_keep = new wxCheckBox(this, kKeepProportion, L"Keep proportions", wxPoint(kLeft, y), wxSize(140, kRow));
    m_landscape = new wxCheckBox(this, kLandscape, L"Landscape", wxPoint(kLeft + 145, y), wxSize(kWidth - 145, kRow));
    y += kRow + kGap;
    m_freeAngleBox = new wxCheckBox(this, kFreeAngle, L"Free angle (drag outside to turn)", wxPoint(kLeft, y),
                                    wxSize(kWidth, kRow));
    y += kRow + kGap;
    m_unitList = new CFlatComboBox;
    m_unitList->Create(this, kUnitList, wxPoint(kLeft, y), wxSize(kWidth, kRow));
    m_unitList->SetFlat(true);
    m_unitList->SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    for (UINT id = kFirstUnit; id < kFirstUnit + 4; ++id)
        m_unitList->Append(Text(id));
    y += kRow + kGap;
    // Adds a caption, an edit field and its spin button. It works on y by reference, so each call
    // moves the next row down.
    const auto row = [&](int editId, const wchar_t* caption, CNumEdit*& edit, std::function<void(int)> onStep) {
        new wxStaticText(this, wxID_ANY, caption, wxPoint(kLeft, y + 4), wxSize(90, kRow));
        edit = new CNumEdit(3);
        edit->Create(this, editId, L"", wxPoint(kLeft + 95, y), wxSize(kEditWidth, kRow));
        auto* spin = new CVykSpinButtonCtrl(this, std::move(onStep));
        spin->SetPosition(wxPoint(kLeft + 95 + kEditWidth + 4, y + 2));
        y += kRow + 4;
    };
    row(kWidthEdit, L"Width", m_widthEdit, [this](int step) { OnSizeStep(true, step); });
    row(kHeightEdit, L"Height", m_heightEdit, [this](int step) { OnSizeStep(false, step); });
    row(kResolutionEdit, L"Dots per inch", m_resolutionEdit, [this](int step) {
        // The step is added to the typed value and kept within 1 to 10000. SetValue sends a text
        // event, so OnResolutionChanged then resizes the rectangle.
        const int dpi = std::clamp(Resolution() + step, 1, 10000);
        m_resolutionEdit->SetValue(std::to_wstring(dpi));
    });
    y += 4;
    m_sourceSize = new wxStaticText(this, kSourceSize, L"", wxPoint(kLeft, y), wxSize(kWidth, 18));
    y += 18 + kGap;
    m_outside = AddPageSlider(this, kOutside, Text(kOutsideCaption), -50, 0, ReadCropOutsideBrightness(), kSliderLayout,
                              kLeft, kWidth, y, kGap);
    m_estimateButton = new CVykButtonST;
    m_estimateButton->Create(this, kEstimateButton, "File size", wxPoint(kLeft, y), wxSize(90, kRow));
    ApplyThemeToButton(m_estimateButton, 0, false);
    m_estimate = new wxStaticText(this, kEstimate, L"---", wxPoint(kLeft + 100, y + 5), wxSize(kWidth - 100, 18));
    y += kRow;
    SetMinSize(wxSize(kLeft * 2 + kWidth, y + kLeft));

    FillRatioList();
    SetDeleteEnabled();
    const SIZE image = SourceSize();
    // Falls back to a square when the image yields no ratio.
    m_ratio = ImageRatio(image.cx, image.cy).value_or(1.0);
    if (CCropTool* tool = CropTool()) {
        tool->SetShadeLevel(m_outside->GetValue());
        RECT r = tool->GetCropRect();
        // A rectangle that came from a selection is kept; otherwise the crop starts as the middle
        // half of the image in both directions.
        if (!tool->IsFromSelection())
            r = {image.cx / 4, image.cy / 4, image.cx / 2 + image.cx / 4, image.cy / 2 + image.cy / 4};
        tool->SetCropRect(r.left, r.top, r.right, r.bottom);
    }
    m_unitList->SetSelection(kCropPixels);
    m_unit = kCropPixels;
    m_resolutionEdit->ChangeValue(L"300");
    m_resolutionEdit->Enable(false);
    ShowCropSize();
    if (CViewTabManager* tabs = ViewTabManagerOf(m_host))
        tabs->ZoomToFit(3, TRUE);

    // The handlers are bound last, after the starting values are in place, so filling the page
    // isn't taken for user input.
    Bind(EVT_CONTROL_NOTIFY, &CCropDlg::OnControl, this);
    m_ratioList->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ChooseRatio(m_ratioList->GetSelection()); });
    m_unitList->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ChooseUnit(m_unitList->GetSelection()); });
    m_keep->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ClickKeepProportion(m_keep->GetValue()); });
    m_landscape->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ClickLandscape(m_landscape->GetValue()); });
    m_widthEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSizeTyped(true); });
    m_heightEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnSizeTyped(false); });
    m_resolutionEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnResolutionChanged(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelectedRatio(); });
    m_estimateButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EstimateFileSize(); });
    m_freeAngleBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetFreeAngle(m_freeAngleBox->GetValue()); });
    m_loading = false;
}

// Row 0 is the image's own proportion, rows 1 to n are the stored ratios and row n + 1 asks for a
// custom one. The rest of the page relies on this order: row i belongs to m_ratios[i - 1].
void CCropDlg::FillRatioList() {
    m_ratios = ReadCropRatios();
    m_ratioList->Clear();
    m_ratioList->Append(Text(kOwnProportion));
    for (const CropRatio& ratio : m_ratios)
        m_ratioList->Append(wxString(ratio.name));
    m_ratioList->Append(Text(kCustomRatio));
    m_ratioList->SetSelection(wxNOT_FOUND);
}

void CCropDlg::SetDeleteEnabled() {
    const int index = m_ratioList->GetSelection();
    // Only stored ratios can be deleted. No selection is -1 and so fails the first test.
    m_delete->Enable(index >= 1 && index <= int(m_ratios.size()));
}

void CCropDlg::ShowSize(SIZE pixels) {
    if (!m_widthEdit)
        return;
    const CropSize shown = ConvertCropSize({double(pixels.cx), double(pixels.cy)}, kCropPixels, m_unit, Resolution());
    // The texts are stored as well as shown, because OnSizeTyped compares against them to tell
    // whether a field really changed.
    m_widthText = FormatCropValue(shown.width, m_unit);
    m_heightText = FormatCropValue(shown.height, m_unit);
    // Set without a change notice: the page put these texts there itself.
    m_widthEdit->ChangeValue(m_widthText);
    m_heightEdit->ChangeValue(m_heightText);
}

void CCropDlg::ShowCropSize() {
    if (CCropTool* tool = CropTool())
        ShowSize(tool->GetCropSize());
}

// The largest size allowed, in the current unit. The ratio narrows it only while proportions are
// kept, and callers treat a negative component as no limit.
CropSize CCropDlg::Maximum() const {
    const SIZE image = SourceSize();
    return CropMaximum(image.cx, image.cy, m_keep && m_keep->GetValue(), m_ratio, m_unit, Resolution());
}

// Takes over a size typed in one field: the value is limited, the other field follows if
// proportions are kept, and the tool gets the result in pixels. The references below let the same
// code serve both fields.
void CCropDlg::OnSizeTyped(bool width) {
    CCropTool* tool = CropTool();
    if (m_loading || !tool)
        return;
    CNumEdit* edit = width ? m_widthEdit : m_heightEdit;
    CNumEdit* other = width ? m_heightEdit : m_widthEdit;
    std::wstring& stored = width ? m_widthText : m_heightText;
    std::wstring& otherStored = width ? m_heightText : m_widthText;
    const CropSize max = Maximum();
    const double limit = width ? max.width : max.height, otherLimit = width ? max.height : max.width;
    double value = ValueOf(ValueText(edit));
    // The partner's value comes from its stored text, which is the last one accepted.
    double otherValue = ValueOf(otherStored);
    // The small tolerance keeps a value that was rounded for display from being taken as above the
    // limit.
    if (limit >= 0 && value > limit + 0.001) {
        value = limit;
        if (ValueText(edit) != FormatCropValue(value, m_unit))
            edit->ChangeValue(FormatCropValue(value, m_unit));
    } else if (value < 0) {
        value = 0;
        edit->ChangeValue(FormatCropValue(0, m_unit));
    }
    const std::wstring text = ValueText(edit);
    // Nothing new was entered, for example after a correction back to the limit already stored, so
    // the rectangle stays as it is.
    if (text == stored)
        return;
    if (m_keep->GetValue() && m_ratio > 0) {
        // m_ratio is height over width: at 0.75 a width of 400 gives a height of 300, and a height
        // of 300 gives a width of 400.
        otherValue = width ? m_ratio * value : value / m_ratio;
        // The partner is cut at its own limit, with the same tolerance.
        if (otherLimit >= 0 && otherValue > otherLimit + 0.001)
            otherValue = otherLimit;
        otherValue = std::max(otherValue, 0.0);
        otherStored = FormatCropValue(otherValue, m_unit);
        other->ChangeValue(otherStored);
    }
    stored = text;
    const double w = width ? value : otherValue, h = width ? otherValue : value;
    const CropSize pixels = ConvertCropSize({w, h}, m_unit, kCropPixels, Resolution());
    // The casts drop the fraction, so 1181.1 pixels become 1181.
    tool->SetCropSize(int(pixels.width), int(pixels.height));
    // A square has no orientation, so the box keeps its state.
    if (w != h)
        m_landscape->SetValue(w > h);
}

void CCropDlg::OnSizeStep(bool width, int delta) {
    CNumEdit* edit = width ? m_widthEdit : m_heightEdit;
    // A disabled field ignores its spin button.
    if (!edit || !edit->IsEnabled())
        return;
    // One step is 0.01 inch, 0.1 centimetre, or 1 for pixels and millimetres. Three steps up from
    // 2.54 inches give 2.57.
    const double step = m_unit == kCropInches ? 0.01 : m_unit == kCropCentimetres ? 0.1 : 1;
    const CropSize max = Maximum();
    const double limit = width ? max.width : max.height;
    double value = ValueOf(ValueText(edit)) + delta * step;
    if (limit >= 0)
        value = std::min(value, limit);
    edit->SetValue(FormatCropValue(std::max(value, 0.0), m_unit));  // its change handling runs
}

void CCropDlg::OnResolutionChanged() {
    CCropTool* tool = CropTool();
    // In pixels the resolution doesn't affect the rectangle. A value of zero, as while the field
    // is empty, is waited out until a usable number is typed.
    if (m_loading || !tool || m_unit == kCropPixels || Resolution() <= 0)
        return;
    // A new resolution keeps the printed size: the rectangle takes the pixels it now needs.
    const CropSize pixels = ConvertCropSize({ValueOf(m_widthText), ValueOf(m_heightText)}, m_unit, kCropPixels, Resolution());
    // The size texts stay as they are: 2 inches take 600 pixels at 300 dots per inch, but 300
    // pixels at 150.
    tool->SetCropSize(int(pixels.width), int(pixels.height));
}

void CCropDlg::ChooseUnit(int unit) {
    if (unit < kCropPixels || unit > kCropMillimetres)
        return;
    // The unit must be set before ShowCropSize, which converts with it. The rectangle itself
    // doesn't change, only the numbers that describe it.
    m_unit = unit;
    if (m_unitList->GetSelection() != unit)
        m_unitList->SetSelection(unit);
    ShowCropSize();
    m_resolutionEdit->Enable(unit != kCropPixels);
}

// True for a ratio below row 0 as long as the tool has not reported a change of rectangle, which
// sets m_rectMoved in Update.
bool CCropDlg::WholeImageForRatio() const { return m_ratioList->GetSelection() > 0 && !m_rectMoved; }

void CCropDlg::ApplyToolRatio(bool wholeImage, bool keep) {
    // The tool returns the size it arrived at, and the fields are refreshed from that.
    if (CCropTool* tool = CropTool())
        ShowSize(tool->ApplyAspectRatio(m_ratio, wholeImage, keep));
}

void CCropDlg::ChooseRatio(int index) {
    // The row for a custom ratio, one past the stored ones.
    const int last = int(m_ratios.size()) + 1;
    if (index < 0 || index > last)
        return;
    if (m_ratioList->GetSelection() != index)
        m_ratioList->SetSelection(index);
    // Choosing a ratio also means keeping it, so the box is ticked without a click.
    m_keep->SetValue(true);
    m_delete->Enable(index != 0);
    if (index == 0) {
        const SIZE image = SourceSize();
        // When the image gives no ratio, the former one stays in use.
        if (const auto own = ImageRatio(image.cx, image.cy))
            m_ratio = *own;
    } else if (index == last) {
        int w = 1, h = 1;
        // If m_askRatio is set, it answers in place of the dialog.
        const bool chosen = m_askRatio ? m_askRatio(w, h) : AskCustomRatio(this, w, h);
        // A cancelled question or a side of zero or less leaves no ratio selected and proportions
        // no longer kept.
        if (!chosen || w <= 0 || h <= 0) {
            m_ratioList->SetSelection(wxNOT_FOUND);
            m_keep->SetValue(false);
            m_delete->Enable(false);
            return;
        }
        m_ratio = double(h) / w;
        // The custom numbers decide the orientation: 3 by 2 ticks the landscape box, 2 by 3 clears
        // it, and a square leaves it alone.
        if (w != h)
            m_landscape->SetValue(h < w);
        const CropRatio custom{CustomCropRatioName(w, h), w, h};
        auto found = std::find_if(m_ratios.begin(), m_ratios.end(),
                                  [&](const CropRatio& r) { return r.name.rfind(custom.name, 0) == 0; });
        // The ratio is added to the page only if it is new and could be stored, so the list and
        // the stored ratios agree.
        if (found == m_ratios.end() && StoreCropRatio(custom)) {
            m_ratios.push_back(custom);
            // The vector has already grown, so its size is the new row: with three ratios before,
            // the fourth goes to row 4 and pushes the custom entry to row 5.
            m_ratioList->Insert(wxString(custom.name), unsigned(m_ratios.size()));
            index = int(m_ratios.size());
        } else {
            // Reached when the ratio exists already or storing failed. A match at position 2
            // selects row 3; a failure selects nothing.
            index = found == m_ratios.end() ? wxNOT_FOUND : int(found - m_ratios.begin()) + 1;
        }
        m_ratioList->SetSelection(index);
        SetDeleteEnabled();
    } else {
        const CropRatio& entry = m_ratios[size_t(index - 1)];
        m_ratio = double(entry.width) / entry.height;
    }
    // The branches above don't all deliver the ratio the same way round, so it is brought into
    // line with the landscape box before the tool gets it.
    m_ratio = OrientedRatio(m_ratio, m_landscape->GetValue());
    ApplyToolRatio(m_ratioList->GetSelection() > 0 && !m_rectMoved, true);
}

void CCropDlg::ClickKeepProportion(bool checked) {
    if (m_keep->GetValue() != checked)
        m_keep->SetValue(checked);
    if (!checked) {
        // A ratio of 0 frees the tool's rectangle. m_ratio keeps its value, so ticking the box
        // again can return to it.
        if (CCropTool* tool = CropTool())
            tool->SetAspectRatio(0);
        return;
    }
    // Kept proportions need some ratio in the list, so the image's own row is selected if there is
    // none.
    if (m_ratioList->GetSelection() == wxNOT_FOUND) {
        m_ratioList->SetSelection(0);
        SetDeleteEnabled();
    }
    ApplyToolRatio(false, true);
}

void CCropDlg::ClickLandscape(bool checked) {
    if (m_landscape->GetValue() != checked)
        m_landscape->SetValue(checked);
    // Turning the crop swaps its sides, so 0.75 becomes 1.333. The test also keeps a zero ratio
    // from being divided by.
    if (m_ratio > 0)
        m_ratio = 1 / m_ratio;
    ApplyToolRatio(WholeImageForRatio(), m_keep->GetValue());
}

void CCropDlg::DeleteSelectedRatio() {
    const int index = m_ratioList->GetSelection();
    if (index < 1 || index > int(m_ratios.size()))
        return;
    // The name is copied because the entry it comes from is erased below, while the question and
    // the removal from storage need it.
    const std::wstring name = m_ratios[size_t(index - 1)].name;
    std::wstring question = LoadResourceString(nullptr, kDeleteQuestion);
    // The name is put in by plain replacement, so a percent sign inside it isn't read as a format.
    if (const size_t at = question.find(L"%s"); at != std::wstring::npos)
        question.replace(at, 2, name);
    const std::wstring caption = LoadResourceString(nullptr, kDeleteCaption);
    // If m_ask is set, it answers in place of the message box.
    const bool yes = m_ask ? m_ask(question, caption)
                           : ShowMessageBox(this, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION,
                                            nullptr) == IDYES;
    if (!yes)
        return;
    DeleteCropRatio(name);
    // The vector and the list lose the same entry together, which keeps row i matched to
    // m_ratios[i - 1].
    m_ratios.erase(m_ratios.begin() + (index - 1));
    m_ratioList->Delete(unsigned(index));
    m_ratioList->SetSelection(wxNOT_FOUND);
    m_keep->SetValue(false);
    m_delete->Enable(false);
    // With no ratio selected any more, the tool must stop holding its rectangle to the deleted
    // one.
    if (CCropTool* tool = CropTool())
        tool->SetAspectRatio(0);
}

void CCropDlg::OnControl(wxEvent& event) {
    event.Skip();
    const auto& notice = static_cast<CControlEvent&>(event);
    if (notice.Message() != WM_FANCYSLIDER_CHANGED || !m_outside)
        return;
    // In free-angle mode there may be no crop tool, so it is tested before it gets the new shade.
    if (CCropTool* tool = CropTool())
        tool->SetShadeLevel(m_outside->GetValue());
    // Each slider change is stored, and OnInitDialog reads the value back as the slider's start.
    StoreCropOutsideBrightness(m_outside->GetValue());
}

// Cuts the current crop out of the host's source image and measures its encoded size in the page's
// format. The crop and the source are left unchanged, and if the cut fails the label keeps its
// text.
void CCropDlg::EstimateFileSize() {
    CCropTool* tool = CropTool();
    if (!m_host || !tool)
        return;
    CDIBPtr source;
    m_host->GetSourceImage(&source);
    CDIBPtr cut;
    if (!CutCrop(source, tool->GetCropRect(), kCropPixels, 0, cut))
        return;
    // A failed estimate in both formats leaves the label as it was.
    const int64_t bytes = MeasureEncodedSize(cut, m_formatTag, nullptr, nullptr);
    if (bytes >= 0)
        m_estimate->SetLabel(wxString(FormatByteSize(nullptr, bytes)));
}

// Receives the notices of the attached tool. In free-angle mode they all go to m_freeCrop, and the
// quad is rewritten and redrawn only when Apply reports a change.
void CCropDlg::Update(int kind, void* data) {
    if (m_freeAngle) {
        if (CFreeAngleCropTool* tool = FreeAngleTool(); tool && m_freeCrop.Apply(kind, data)) {
            m_freeCrop.WriteQuad(m_quad);
            tool->Redraw();
        }
        return;
    }
    if (kind == kCropRectChanged && data) {
        // From now on a chosen ratio starts from the present rectangle instead of the whole image.
        m_rectMoved = true;
        // For this kind of notice the data is a RECT in image pixels.
        const RECT& r = *static_cast<const RECT*>(data);
        ShowSize({r.right - r.left, r.bottom - r.top});
    } else if (kind == kCropDoubleClick) {
        // The filter dialog applies the page, as its OK does.
        if (wxWindow* dialog = GetGrandParent()) {
            // wxQueueEvent takes ownership of the event and has it handled later, after the tool's
            // call into this function has returned.
            auto* apply = new wxCommandEvent(EVT_FILTER_HOST_APPLY, kFilterHostApplyMessage);
            apply->SetExtraLong(0);
            wxQueueEvent(dialog, apply);
        }
    }
}

int CCropDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    // The host is stored even when info is null, because attaching a tool and reading the source
    // image both need it.
    m_host = host;
    if (info) {
        info->flags = 8326;
        info->runFlags = 1;
        SetTabTitle(*info, GetTitle(0));
    }
    return 1;
}

std::wstring CCropDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kName)); }
std::wstring CCropDlg::GetDescription() { return LoadResourceString(nullptr, kDescription); }

// Returns 1 with an image in destination, or 0 with destination unchanged when something needed is
// absent or the cut fails.
int CCropDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT, int, int, PixelProgressFunc,
                                  void*, int options) {
    // The size label is refreshed on every call with an image, previews included.
    if (m_sourceSize && !source.IsNull()) {
        wchar_t size[64];
        std::swprintf(size, 64, L" %d x %d", source->GetWidth(), source->GetHeight());
        m_sourceSize->SetLabel(Text(kSourceSizeText) + size);
    }
    if (m_freeAngle) {
        // A preview shows the whole picture under the leaning rectangle, as the crop tool shows
        // it under its shade; only the final image is cut.
        if (destination && (options & 0xFF) != kRenderFinalImage) {
            *destination = source;
            return source.IsNull() ? 0 : 1;
        }
        // The cut goes to a local first, so a failure can't leave a half-made image in
        // destination.
        CDIBPtr result;
        if (!destination || !m_host || !FreeAngleTool() || !CutFreeAngleCrop(source, m_freeCrop, result))
            return 0;
        *destination = result;
        return 1;
    }
    CCropTool* tool = CropTool();
    if (!destination || !m_host || !tool)
        return 0;
    CDIBPtr result;
    if (!CutCrop(source, tool->GetCropRect(), m_unit, Resolution(), result))
        return 0;
    *destination = result;
    return 1;
}

// Restores the page from saved text. If the text can't be read or the controls don't exist yet,
// nothing is changed.
void CCropDlg::ApplySettingsText(const std::wstring& text) {
    CropSettings s;
    if (!ReadCropSettings(text, s) || !m_widthEdit)
        return;
    // Holds back the size and resolution handlers, which would otherwise work with a half-restored
    // page.
    m_loading = true;
    m_resolutionEdit->ChangeValue(s.dpi);
    m_keep->SetValue(s.keepProportion != 0);
    m_landscape->SetValue(s.landscape != 0);
    const int last = int(m_ratios.size()) + 1;
    // The custom row is left out, as it stands for a question and not for a ratio. With three
    // stored ratios, rows 0 to 3 are accepted and anything else selects nothing.
    m_ratioList->SetSelection(s.proportion >= 0 && s.proportion < last ? s.proportion : wxNOT_FOUND);
    SetDeleteEnabled();
    m_unit = s.unit;
    m_unitList->SetSelection(s.unit);
    m_resolutionEdit->Enable(s.unit != kCropPixels);
    // The stored texts are set along with the fields, so the next typed change is compared with
    // what is really shown.
    m_widthText = s.width;
    m_heightText = s.height;
    m_widthEdit->ChangeValue(s.width);
    m_heightEdit->ChangeValue(s.height);
    if (CCropTool* tool = CropTool()) {
        tool->SetCropRect(s.rect.left, s.rect.top, s.rect.right, s.rect.bottom);
        // A rectangle of no width gives no ratio to keep.
        const LONG w = s.rect.right - s.rect.left, h = s.rect.bottom - s.rect.top;
        if (w > 0 && h > 0) {
            // The ratio comes from the restored rectangle and not from the selected row: 400 by
            // 300 gives 0.75. The tool is held to it only if proportions are kept.
            m_ratio = double(h) / w;
            if (m_keep->GetValue())
                tool->SetAspectRatio(m_ratio);
        }
    }
    m_loading = false;
}

void CCropDlg::LoadSettings(CPresetItem* item, int) {
    // The length is bounded by the array, so a preset without a terminator is read no further than
    // its end.
    if (item)
        ApplySettingsText(std::wstring(item->data.data(), wcsnlen(item->data.data(), item->data.size())));
}

void CCropDlg::GetSettings(std::wstring& text) {
    CropSettings s;
    // Without controls or a crop tool, the matching members of CropSettings keep their initial
    // values and are written out like that.
    if (m_widthEdit) {
        s.keepProportion = m_keep->GetValue() ? 1 : 0;
        s.landscape = m_landscape->GetValue() ? 1 : 0;
        s.proportion = m_ratioList->GetSelection();
        s.unit = m_unit;
        // The fields' texts are saved as shown, so the values and their unit have to be saved
        // together.
        s.width = ValueText(m_widthEdit);
        s.height = ValueText(m_heightEdit);
        s.dpi = ValueText(m_resolutionEdit);
    }
    if (CCropTool* tool = CropTool())
        s.rect = tool->GetCropRect();
    text = WriteCropSettings(s);
}

// Resets the crop but not the mode: free-angle stays on if it was on.
void CCropDlg::Reset() {
    if (m_freeAngle) {
        // Back to the upright rectangle the mode began with.
        m_freeCrop.SetRect(m_lastRect.left, m_lastRect.top, m_lastRect.right, m_lastRect.bottom);
        m_freeCrop.WriteQuad(m_quad);
        if (CFreeAngleCropTool* tool = FreeAngleTool())
            tool->Redraw();
        return;
    }
    if (CCropTool* tool = CropTool()) {
        tool->SetView(nullptr);
        // The tool's rectangle may have changed with the reset, so the fields are read from it
        // again.
        ShowCropSize();
    }
}

void CCropDlg::OnImageChanged() {
    if (!m_host)
        return;
    if (m_freeAngle) {
        const SIZE image = SourceSize();
        // The new image size is set before attaching, because AttachFreeAngleTool writes the quad
        // from m_freeCrop.
        m_freeCrop.SetImageSize(image.cx, image.cy);
        AttachFreeAngleTool();
        return;
    }
    AttachTool();
    if (CCropTool* tool = CropTool()) {
        // The tool has just been attached anew, so it needs the slider's shade again, or -40 if
        // there is no slider yet.
        tool->SetShadeLevel(m_outside ? m_outside->GetValue() : -40);
        ShowCropSize();
    }
}

void RegisterCropPage() {
    RegisterFilterPage("CCropDlg", [](const FilterPageArgs& args) -> std::unique_ptr<CFilterPageBase> {
        // The mode argument becomes the format tag that EstimateFileSize measures with.
        return std::make_unique<CCropDlg>(uint32_t(args.mode));
    });
}
