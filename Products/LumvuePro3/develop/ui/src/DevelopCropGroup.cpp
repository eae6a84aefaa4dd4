/*
 * Keeps the crop rectangle, its ratio and the automatic crop in step between the group's controls,
 * the crop tool in the view and the develop settings. The rectangle is held as fractions of the
 * picture: m_cropRect while the crop is on, m_savedRect while it is off. A command changes the
 * ratio or the mode, hands the constraint to the tool and notifies a change; WriteParams then fits
 * an automatic crop to the new corrections. After a render, OnImageRendered gives the tool the
 * picture and its outline and takes the resulting rectangle back. The tool can be absent at any
 * time, so it is looked up at each use.
 */
#include "DevelopModeUI/DevelopCropGroup.h"

#include <algorithm>
#include <cmath>

#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "ControlsUI/ButtonST.h"
#include "ControlsUI/FlatComboBox.h"
#include "ControlsUI/PPMessageBox.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "EditUI/GeometryCropTool.h"
#include "EditUI/SmallFilterDialogs.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"

namespace {

constexpr int kWidth = 256, kLeft = 8, kRow = 24, kGap = 6;
constexpr UINT kOwnProportion = 26654, kCustomRatio = 26657, kDeleteQuestion = 26600, kDeleteCaption = 26601;

// The fallback serves both when the key cannot be opened and when the value is missing.
DWORD ReadDefault(const wchar_t* name, DWORD fallback) {
    RegistryKey key;
    if (key.OpenReadKey(HKEY_CURRENT_USER, kDevelopKey) != 0) return fallback;
    return key.GetDWORD(name, fallback);
}

}  // namespace

// Two zeros stand for the picture's own ratio, which ReadParams turns into m_originalRatio.
CDevelopCropGroup::CDevelopCropGroup()
    : m_defaultNum(int(ReadDefault(L"Crop.Default.Proportion.Num", 0))),
      m_defaultDen(int(ReadDefault(L"Crop.Default.Proportion.Den", 0))),
      m_defaultConstrained(int(ReadDefault(L"Crop.Default.ProportionConstrained", 1))) {
    // Outside input: a default with one side only is no ratio.
    if (m_defaultNum <= 0 || m_defaultDen <= 0) m_defaultNum = m_defaultDen = 0;
}

bool CDevelopCropGroup::Create(wxWindow* parent) {
    if (!CDevelopGroup::Create(parent, wxSize(kWidth, 10))) return false;
    SetLabel(L"Crop");
    int y = kGap;
    m_list = new CFlatComboBox;
    m_list->Create(this, kRatioList, wxPoint(kLeft, y), wxSize(kWidth - 2 * kLeft - 64, kRow));
    m_list->SetFlat(true);
    m_list->SetOwnForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    // y is captured by reference, so each button lands on the row being laid out when it is
    // created.
    const auto button = [&](int id, const wchar_t* caption, int x, int width) {
        auto* b = new CVykButtonST;
        b->Create(this, id, caption, wxPoint(x, y), wxSize(width, kRow));
        return b;
    };
    // The list ends at 184, this button spans 188 to 216 and the menu button 220 to 248, which
    // leaves gaps of 4 and a margin of 8.
    m_swap = button(kSwap, L"\u21C4", kWidth - kLeft - 60, 28);
    m_menu = button(kMenu, L"\u25BE", kWidth - kLeft - 28, 28);
    y += kRow + kGap;
    m_constrain = new wxCheckBox(this, kConstrain, L"Keep ratio", wxPoint(kLeft, y), wxSize(140, kRow));
    m_auto = button(kAutoCrop, L"Auto crop", kWidth - kLeft - 90, 90);
    y += kRow + kGap;
    FillList();
    m_constrain->SetValue(m_defaultConstrained != 0);
    ShowSwap();
    m_list->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        // Choosing a ratio implies keeping it, so the box is ticked before ChooseRatio passes the
        // constraint to the tool.
        m_constrain->SetValue(true);
        ChooseRatio(m_list->GetSelection());
    });
    // Both ticking and unticking run the selected entry again, so the tool gets the ratio or is
    // freed from it.
    m_constrain->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ChooseRatio(m_list->GetSelection()); });
    m_swap->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Swap(); });
    m_auto->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AutoCropNow(); });
    m_menu->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxMenu menu;
        menu.AppendCheckItem(kSetDefaultCommand, L"Set as default");
        // A ratio that is already the default is shown ticked and cannot be chosen again.
        if (IsDefaultRatio()) menu.Check(kSetDefaultCommand, true), menu.Enable(kSetDefaultCommand, false);
        if (CanDeleteRatio()) menu.Append(kDeleteRatioCommand, L"Delete ratio");
        const int command = GetPopupMenuSelectionFromUser(menu, m_menu->GetPosition() + m_menu->GetSize() / 2);
        if (command != wxID_NONE) RunMenuCommand(command);
    });
    ApplyColours(false);
    SetClientSize(kWidth, y);
    return true;
}

// Entry 0 is the picture's own ratio, the last one asks for a custom ratio and the known ratios
// lie between. Positions in the list and indexes in m_ratios must stay equal, because the other
// methods use one for the other.
void CDevelopCropGroup::FillList() {
    m_ratios = std::make_unique<DevelopCropRatioList>(ReadCropRatios());
    m_list->Clear();
    m_list->Append(wxString(LoadResourceString(nullptr, kOwnProportion)));
    for (int i = 1; i < m_ratios->CustomIndex(); ++i) m_list->Append(wxString(m_ratios->Entry(i).name));
    m_list->Append(wxString(LoadResourceString(nullptr, kCustomRatio)));
    m_list->SetSelection(0);
}

// Null without a callback or while the view has another tool, so callers must test the result.
CGeometryCropTool* CDevelopCropGroup::Tool() const {
    return m_callback ? dynamic_cast<CGeometryCropTool*>(static_cast<CSubject*>(m_callback->GetViewTool())) : nullptr;
}

SIZE CDevelopCropGroup::DevelopedSize() const {
    int size[2] = {0, 0};
    if (m_callback) m_callback->GetDevelopedSize(size);
    return {size[0], size[1]};
}

CDevelopParams CDevelopCropGroup::CurrentParams() const {
    CDevelopParams p{};
    if (m_callback) m_callback->GetParams(p);
    return p;
}

// Turns the ratio to suit the picture's size and, while the crop is on, its rectangle. Without a
// known size the ratio stays as it is.
void CDevelopCropGroup::Orient() {
    const SIZE size = DevelopedSize();
    if (size.cx <= 0 || size.cy <= 0) return;
    const CropRatioPair pair = OrientCropRatio({m_ratioNum, m_ratioDen}, m_active ? m_cropRect : NormalizedRect{}, size);
    m_ratioNum = pair.num, m_ratioDen = pair.den;
}

// 0 means a free rectangle, which is also the answer for a ratio with a side of 0. The cast avoids
// integer division: 3 to 2 gives 1.5, not 1.
double CDevelopCropGroup::ConstrainedRatio() const {
    const bool constrained = m_constrain && m_constrain->GetValue() && m_ratioNum > 0 && m_ratioDen > 0;
    return constrained ? double(m_ratioNum) / m_ratioDen : 0;
}

void CDevelopCropGroup::ApplyConstraint() {
    if (CGeometryCropTool* tool = Tool()) tool->SetCropRatio(ConstrainedRatio(), m_automatic && m_active);
}

void CDevelopCropGroup::ShowSwap() {
    // Swapping the sides of a square changes nothing, so the button is hidden for it. It stays for
    // an unset ratio of 0 to 0.
    if (m_swap) m_swap->Show(!(m_ratioNum != 0 && m_ratioNum == m_ratioDen));
}

// Selects the entry of a ratio, adding it when asked to. Without an index the selection stays.
void CDevelopCropGroup::SelectFound(int w, int h, bool insert, bool store) {
    const std::optional<int> index = m_ratios->FindOrAdd(w, h, insert, store);
    if (!index) return;
    // An index at or past the custom entry means that the ratio is new. With five entries the
    // custom one is at 4; a new ratio gets index 4, is inserted there and moves the custom entry
    // to 5.
    if (*index >= int(m_list->GetCount()) - 1) m_list->Insert(wxString(m_ratios->Entry(*index).name), unsigned(*index));
    m_list->SetSelection(*index);
}

// Makes a list entry the current ratio, switches the crop on and reports one change. An index
// outside the list is ignored.
void CDevelopCropGroup::ChooseRatio(int index) {
    if (index < 0 || index >= m_ratios->Count()) return;
    if (m_list->GetSelection() != index) m_list->SetSelection(index);
    m_originalRatio = false;
    const SIZE size = DevelopedSize();
    CropRatioPair pair;
    if (index == 0) {
        pair = {int(size.cx), int(size.cy)};
        m_originalRatio = true;
    } else if (index == m_ratios->CustomIndex()) {
        int w = 1, h = 1;
        // m_askRatio, when set, answers in place of the dialog.
        const bool chosen = m_askRatio ? m_askRatio(w, h) : AskCustomRatio(this, w, h);
        if (chosen && w > 0 && h > 0) {
            SelectFound(w, h, true, true);
            pair = {w, h};
        } else {
            // Cancelled or unusable input leaves the ratio at 0 to 0, so the rectangle is free
            // even when the box is ticked.
            m_list->SetSelection(0);
            pair = {0, 0};
        }
    } else {
        pair = m_ratios->PairOf(index);
    }
    m_ratioNum = pair.num, m_ratioDen = pair.den;
    // Makes an automatic crop fit again although the corrections are the same. The ratio is then
    // turned and given to the tool before SetActive, whose automatic fit uses it.
    m_refit = true;
    Orient();
    ApplyConstraint();
    ShowSwap();
    SetActive(true);
    NotifyChanged(kApplyPreview);
}

void CDevelopCropGroup::Swap() {
    SetActive(true);
    std::swap(m_ratioNum, m_ratioDen);
    m_refit = true;
    ApplyConstraint();
    // The tool may have reshaped its rectangle for the swapped ratio, so the group takes it over.
    if (CGeometryCropTool* tool = Tool()) m_cropRect = tool->Model().GetCrop();
    NotifyChanged(kApplyPreview);
}

// The flags are compared as yes or no, because the stored default can be any number. Orientation
// counts: 3 to 2 is not the same as a default of 2 to 3.
bool CDevelopCropGroup::IsDefaultRatio() const {
    if ((m_constrain->GetValue() ? 1 : 0) != (m_defaultConstrained ? 1 : 0)) return false;
    if (m_originalRatio) return m_defaultNum == 0 && m_defaultDen == 0;
    return m_ratioNum == m_defaultNum && m_ratioDen == m_defaultDen;
}

bool CDevelopCropGroup::CanDeleteRatio() const { return m_ratios->IsStored(m_list->GetSelection()); }

void CDevelopCropGroup::RunMenuCommand(int command) {
    if (command == kSetDefaultCommand) {
        // The picture's own ratio is stored as zeros, since its numbers are the size of this one
        // picture. The members keep the new default even if the registry key cannot be opened.
        m_defaultNum = m_originalRatio ? 0 : m_ratioNum;
        m_defaultDen = m_originalRatio ? 0 : m_ratioDen;
        m_defaultConstrained = m_constrain->GetValue() ? 1 : 0;
        RegistryKey key;
        if (key.OpenWriteKey(HKEY_CURRENT_USER, kDevelopKey) == 0) {
            key.SetDWORD(L"Crop.Default.ProportionConstrained", DWORD(m_defaultConstrained));
            key.SetDWORD(L"Crop.Default.Proportion.Num", DWORD(m_defaultNum));
            key.SetDWORD(L"Crop.Default.Proportion.Den", DWORD(m_defaultDen));
        }
    } else if (command == kDeleteRatioCommand && CanDeleteRatio()) {
        const int index = m_list->GetSelection();
        const std::wstring name = m_ratios->Entry(index).name;
        std::wstring question = LoadResourceString(nullptr, kDeleteQuestion);
        // Just the first placeholder is replaced, and a text without one is shown as it is.
        if (const size_t at = question.find(L"%s"); at != std::wstring::npos) question.replace(at, 2, name);
        const std::wstring caption = LoadResourceString(nullptr, kDeleteCaption);
        const bool yes = m_ask ? m_ask(question, caption)
                               : ShowMessageBox(this, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION,
                                                nullptr) == IDYES;
        // The ratio is removed from m_ratios first and from the list only if that worked, which
        // keeps their indexes equal.
        if (!yes || !m_ratios->Remove(index)) return;
        m_list->Delete(unsigned(index));
        m_list->SetSelection(0);
        ShowSwap();
    }
}

// The crop stays automatic until the user releases a rectangle of their own in Update. m_automatic
// is set before SetActive, so that switching the crop on fits it as well. The button is disabled
// while this mode is on.
void CDevelopCropGroup::AutoCropNow() {
    m_automatic = true;
    m_refit = true;
    if (CGeometryCropTool* tool = Tool()) tool->AutoCrop();
    SetActive(true);
    m_auto->Enable(false);
    NotifyChanged(kApplyPreview);
}

// Switches the crop on or off and swaps the rectangles held for the two states. A request that the
// corrections forbid leaves everything unchanged.
void CDevelopCropGroup::SetActive(bool on) {
    if (int(on) == m_active) return;
    // Corners left empty by a correction: the crop stays on.
    if (!on && CropMustStayOn(CurrentParams())) return;
    m_refit = on;
    if (CGeometryCropTool* tool = Tool()) {
        if (on) tool->SetNormalizedCrop(m_savedRect, true);
        else m_savedRect = m_cropRect, tool->ClearCrop();
        if (on && m_automatic) tool->AutoCrop();
    }
    CDevelopGroup::SetActive(on);
}

// Writes the crop, and may first change it to suit the other settings. The corrections must
// already be in the record, because they decide whether the crop is forced on and where an
// automatic one fits.
void CDevelopCropGroup::WriteParams(CDevelopParams& out) {
    if (!m_active) {
        const SIZE size = DevelopedSize();
        // While the crop is off, the ratio follows the picture's orientation: 3 to 2 on a picture
        // of 2000 by 3000 becomes 2 to 3.
        if ((size.cx < size.cy) != (m_ratioNum < m_ratioDen)) {
            std::swap(m_ratioNum, m_ratioDen);
            ApplyConstraint();
        }
    }
    const bool forced = CropMustStayOn(out);
    if (forced && !m_active) {
        m_active = 1;
        if (GetContainer()) GetContainer()->Refresh(false);
        if (!m_automatic) m_auto->Enable(true);
    }
    CGeometryCropTool* tool = Tool();
    const bool automatic = m_active && m_automatic;
    if (tool) {
        ShowOutline(*tool, out, forced);
        // An automatic rectangle is the group's, fitted to these settings: the tool's own fit
        // waits for a render of them.
        if (!automatic) m_cropRect = tool->Model().GetCrop();
    }
    if (automatic) {
        FitAutomaticCrop(out);
        // The tool gets the fitted rectangle at once, so the view agrees with the settings being
        // written.
        if (tool) tool->SetNormalizedCrop(m_cropRect, true);
    }
    out.cropActive = m_active;
    out.cropAutomatic = m_automatic ? 1 : 0;
    // A crop that is off still writes its saved rectangle, so it can be restored after the
    // settings are loaded again.
    const NormalizedRect& r = m_active ? m_cropRect : m_savedRect;
    out.cropLeft = r.left, out.cropTop = r.top, out.cropRight = r.right, out.cropBottom = r.bottom;
    out.proportionConstrained = m_constrain->GetValue() ? 1 : 0;
    out.proportionConstrainedOriginal = m_list->GetSelection() == 0 ? 1 : 0;
    out.proportionNum = m_ratioNum;
    out.proportionDen = m_ratioDen;
}

void CDevelopCropGroup::FitAutomaticCrop(const CDevelopParams& params) {
    // The fit is repeated only when a command asked for it or the corrections differ from those of
    // the last fit.
    if (!m_callback || (!m_refit && SameOutlineCorrections(params, m_fittedTo))) return;
    std::vector<POINT> outline;
    m_callback->MapSourceOutline(params, outline);
    // Fractions of the corrected picture, whose extent the outline spans, as the tool measures.
    SIZE extent{0, 0};
    for (const POINT& p : outline) extent.cx = std::max(extent.cx, p.x), extent.cy = std::max(extent.cy, p.y);
    // Without an outline yet (no picture) the rectangle stays; the next settings try again.
    if (!AutoCropToOutline(outline, extent, ConstrainedRatio(), m_cropRect)) return;
    m_fittedTo = params;
    m_refit = false;
}

void CDevelopCropGroup::ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) {
    // A null selection loads the group; a given one must include the crop.
    if (selection && !selection->chosen[size_t(kDevelopGroupCrop)]) return;
    const int recording = m_recording;
    m_recording = 0;
    // A loaded rectangle is written back as loaded until a correction or a command changes it.
    m_fittedTo = in;
    m_refit = false;
    m_automatic = in.cropAutomatic != 0;
    m_auto->Enable(!(in.cropAutomatic && in.cropActive));
    // Both rectangles are set, so the loaded one serves whether the crop is on or is switched on
    // later.
    m_cropRect = m_savedRect = {in.cropLeft, in.cropTop, in.cropRight, in.cropBottom};
    bool constrained;
    if (in.cropActive) {
        constrained = in.proportionConstrained != 0;
        m_ratioNum = in.proportionNum, m_ratioDen = in.proportionDen;
        m_originalRatio = in.proportionConstrainedOriginal != 0;
    } else {
        // Settings without an active crop take the ratio from the user's default, not from the
        // record.
        constrained = m_defaultConstrained != 0;
        m_ratioNum = m_defaultNum, m_ratioDen = m_defaultDen;
        m_originalRatio = !(m_defaultNum && m_defaultDen);
    }
    // Outside input: a ratio with a side that is not positive is none.
    if (m_ratioNum <= 0 || m_ratioDen <= 0) m_ratioNum = m_ratioDen = 0, m_originalRatio = true;
    m_constrain->SetValue(constrained);
    const SIZE size = DevelopedSize();
    if (m_originalRatio) {
        m_list->SetSelection(0);
        // The picture's own ratio is simply its size, for example 6000 to 4000. Without a picture
        // it is 0 to 0 until OnImageReady.
        m_ratioNum = int(size.cx), m_ratioDen = int(size.cy);
    } else {
        // A loaded ratio that the list lacks is added to it, but with the store argument false,
        // unlike one the user types in.
        SelectFound(m_ratioNum, m_ratioDen, true, false);
    }
    if (size.cx > 0 && size.cy > 0) Orient();
    if (CGeometryCropTool* tool = Tool()) {
        if (in.cropActive) {
            tool->SetNormalizedCrop(m_cropRect, true);
            if (size.cx > 0 && size.cy > 0) ApplyConstraint();
        } else {
            tool->ClearCrop();
        }
    }
    ShowSwap();
    // Loading sets the flag as the settings say, also off under a correction.
    m_active = in.cropActive ? 1 : 0;
    if (GetContainer()) GetContainer()->Refresh(false);
    m_recording = recording;
    RefreshDefaultState();
}

void CDevelopCropGroup::GetSelection(DevelopGroupSelection& out) {
    out.SetAll(false);
    out.chosen[size_t(kDevelopGroupCrop)] = true;
}

// The new picture starts with the whole area as its crop, and the outline of the last picture is
// taken from the tool.
void CDevelopCropGroup::OnNewImage() {
    m_cropRect = m_savedRect = {0, 0, 1, 1};
    if (CGeometryCropTool* tool = Tool()) {
        tool->SetNormalizedCrop(m_cropRect, true);
        tool->SetValidArea(nullptr, 0, nullptr, 1);
    }
}

void CDevelopCropGroup::OnImageReady() {
    const SIZE size = DevelopedSize();
    // The size is known only now, so the picture's own ratio is filled in here, before it is
    // turned and passed to the tool.
    if (m_originalRatio) m_ratioNum = int(size.cx), m_ratioDen = int(size.cy);
    if (size.cx > 0 && size.cy > 0) Orient();
    ApplyConstraint();
}

// Puts the crop tool in the view, or uses the one already there, attaches the group to its reports
// and gives it the current rectangle and ratio. Returns null when switched off or when the tool
// did not start.
void* CDevelopCropGroup::ActivateTool(bool on) {
    if (!m_callback) return nullptr;
    if (!on) {
        m_callback->DeactivateViewTool();
        return nullptr;
    }
    if (!Tool()) {
        const ToolGuid& g = CGeometryCropTool::kToolId;
        uint32_t id[4] = {g.data1, uint32_t(g.data2) | uint32_t(g.data3) << 16, 0, 0};
        // The eight bytes fill the last two words, lowest byte first: byte 6 goes to id[3],
        // shifted left by 16.
        for (int i = 0; i < 8; ++i) id[2 + i / 4] |= uint32_t(g.data4[i]) << (8 * (i % 4));
        m_callback->ActivateViewTool(id, nullptr);
    }
    CGeometryCropTool* tool = Tool();
    if (!tool) return nullptr;
    tool->Attach(this);
    if (m_active) tool->SetNormalizedCrop(m_cropRect, true);
    else tool->ClearCrop();
    ApplyConstraint();
    // Converted to CSubject* before it becomes void*, since a void* may be cast back only to the
    // type it came from.
    return static_cast<CSubject*>(tool);
}

void CDevelopCropGroup::ShowPicture(CGeometryCropTool& tool) {
    CDIBPtr shown;
    if (m_callback) m_callback->GetViewImage(shown);
    if (shown.IsNull()) return;
    const GeometryCropModel& model = tool.Model();
    // The tool gets the picture only when its size differs from the one it has.
    if (shown->GetWidth() != model.PreviewWidth() || shown->GetHeight() != model.PreviewHeight()) tool.SetCropImage(shown);
}

void CDevelopCropGroup::ShowOutline(CGeometryCropTool& tool, const CDevelopParams& params, bool forced) {
    // The picture goes first, because the scaling below uses the size of the tool's preview.
    ShowPicture(tool);
    std::vector<POINT> outline;
    if (m_callback) m_callback->MapSourceOutline(params, outline);
    // The outline comes in the developed picture's pixels, whose extent it spans; the tool works
    // in the shown picture's, and fits its rectangles about the outline's middle.
    LONG right = 0, bottom = 0;
    for (const POINT& p : outline) right = std::max(right, p.x), bottom = std::max(bottom, p.y);
    const int width = tool.Model().PreviewWidth(), height = tool.Model().PreviewHeight();
    // Fewer than three points enclose no area, and a zero extent would be a division by zero
    // below. The tool is then left without an outline.
    if (outline.size() < 3 || right <= 0 || bottom <= 0 || width <= 0 || height <= 0) {
        tool.SetValidArea(nullptr, 0, nullptr, forced ? 0 : 1);
        return;
    }
    // The farthest point lands on the last pixel: with an extent of 5999 and a preview 1200 wide,
    // 5999 becomes 1199.
    const double sx = double(width - 1) / right, sy = double(height - 1) / bottom;
    // The minimums start at the far edge and the maximums at 0, so the first points replace them.
    LONG minX = width, minY = height, maxX = 0, maxY = 0;
    for (POINT& p : outline) {
        p = {LONG(std::lround(p.x * sx)), LONG(std::lround(p.y * sy))};
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const POINT middle{(minX + maxX) / 2, (minY + maxY) / 2};
    tool.SetValidArea(outline.data(), int(outline.size()), &middle, forced ? 0 : 1);
}

void CDevelopCropGroup::OnImageRendered() {
    CGeometryCropTool* tool = Tool();
    if (!tool) return;
    // The picture and its outline also while the crop is off: a new crop is drawn on them.
    const CDevelopParams params = CurrentParams();
    ShowOutline(*tool, params, CropMustStayOn(params));
    if (!m_active) return;
    if (m_automatic) {
        // The tool fits in the picture just rendered, which shows these corrections.
        tool->AutoCrop();
        // Noting the corrections here keeps the next WriteParams from fitting again for the same
        // ones.
        m_fittedTo = params;
        m_refit = false;
    } else {
        tool->RestoreCrop();
    }
    // The tool may have changed its rectangle for the new picture, so the group takes the result.
    m_cropRect = tool->Model().GetCrop();
    if (test_events::Enabled()) {
        const auto thousandths = [](double f) { return int(std::lround(f * 1000)); };
        test_events::Event("develop crop shown")
            .Add("num", m_ratioNum)
            .Add("den", m_ratioDen)
            .Add("left", thousandths(m_cropRect.left))
            .Add("top", thousandths(m_cropRect.top))
            .Add("right", thousandths(m_cropRect.right))
            .Add("bottom", thousandths(m_cropRect.bottom));
    }
}

void CDevelopCropGroup::Update(int kind, void* data) {
    if (kind == kGeometryCropReleased && data) {
        const double* r = static_cast<const double*>(data);
        m_cropRect = {r[0], r[1], r[2], r[3]};
        // A rectangle drawn by hand ends the automatic mode. This comes before SetActive, which
        // would otherwise fit the crop automatically again.
        m_automatic = false;
        m_auto->Enable(true);
        SetActive(true);
        NotifyChanged(kApplyPreview);
    } else if (kind == kGeometryCropDoubleClick && m_callback) {
        m_callback->SelectTab(0);
    }
}
