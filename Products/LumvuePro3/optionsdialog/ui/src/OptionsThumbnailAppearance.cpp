/*
 * Implements the options page for the look of thumbnails: aspect, style, spacing and drawing
 * switches, with a painted preview cell. The handlers write most changes into m_values at once,
 * and UpdateData(false) brings the buttons and boxes into line afterwards. m_ratioChoice mirrors
 * the aspect as 1 for portrait, 2 for landscape and 0 for anything else, and it decides whether
 * the print style can be chosen. Changes to the aspect also invalidate the preview, which OnPaint
 * draws over an empty placeholder. SaveOptions takes the spacing from its slider and writes the
 * rest from m_values.
 */
#include "OptionsDialogUI/OptionsThumbnailAppearance.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ControlsUI/MemDC.h"
#include "ThumbnailUI/DropShadow.h"
#include "OptionsDialog/OptionsPageTable.h"

namespace {

constexpr int kPreviewSide = 110;

}  // namespace

// The shadow object is made once with the page and lent to each paint, rather than built anew for
// every preview.
COptionsThumbnailAppearance::COptionsThumbnailAppearance(COptions* options)
    : COptionsDlgTemplate(kPageNumber, kNameId, options), m_shadow(std::make_unique<CDropShadow>()) {}

// Destroying the unique_ptr needs the complete CDropShadow type, which this file has through
// DropShadow.h.
COptionsThumbnailAppearance::~COptionsThumbnailAppearance() = default;

void COptionsThumbnailAppearance::CreateControls() {
    SetBackgroundStyle(wxBG_STYLE_PAINT);  // the paint handler fills everything: no erase
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);

    auto* shape = new wxStaticBoxSizer(wxVERTICAL, this, "Aspect");
    wxWindow* box = shape->GetStaticBox();
    // Two radio groups share this page: this flag opens the aspect group, and the one on kStyle0
    // opens the style group, so a choice in one does not clear the other.
    shape->Add(new wxRadioButton(box, kLandscape, "4:3", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
               wxLEFT | wxTOP, 5);
    shape->Add(new wxRadioButton(box, kPortrait, "3:4"), 0, wxLEFT | wxTOP, 5);
    shape->Add(new wxRadioButton(box, kOtherRatio, "Other:"), 0, wxLEFT | wxTOP, 5);
    // The slider works in whole hundredths of the aspect: OnSlider turns position 75 into 0.75,
    // and the range 50 to 150 stands for 0.5 to 1.5.
    m_aspectSlider = new wxSlider(box, kAspectSlider, 75, 50, 150, wxDefaultPosition, wxSize(180, -1));
    shape->Add(m_aspectSlider, 0, wxLEFT | wxRIGHT, 5);
    shape->Add(new wxStaticText(box, kRatioLabel, "4:3", wxDefaultPosition, wxSize(80, -1)), 0, wxLEFT | wxBOTTOM, 8);
    left->Add(shape, 0, wxEXPAND | wxALL, 3);

    auto* style = new wxStaticBoxSizer(wxVERTICAL, this, "Style");
    style->Add(new wxRadioButton(style->GetStaticBox(), kStyle0, "Framed cells", wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP),
               0, wxLEFT | wxTOP, 5);
    style->Add(new wxRadioButton(style->GetStaticBox(), kStyle1, "Photo prints (4:3 only)"), 0, wxALL, 5);
    left->Add(style, 0, wxEXPAND | wxALL, 3);

    auto* spacing = new wxStaticBoxSizer(wxVERTICAL, this, "Spacing");
    m_spacingSlider = new wxSlider(spacing->GetStaticBox(), kSpacingSlider, 2, 1, 18, wxDefaultPosition,
                                   wxSize(180, -1));
    spacing->Add(m_spacingSlider, 0, wxALL, 3);
    left->Add(spacing, 0, wxEXPAND | wxALL, 3);

    auto* right = new wxBoxSizer(wxVERTICAL);
    // The preview's placeholder: the page paints the cell over its rectangle.
    right->Add(new wxStaticText(this, kPreview, wxString(), wxDefaultPosition, wxSize(kPreviewSide, kPreviewSide)),
               0, wxALIGN_CENTER | wxALL, 14);
    auto* draw = new wxStaticBoxSizer(wxVERTICAL, this, "Drawing");
    const struct {
        int id;
        const char* label;
    } boxes[] = {{kShadow, "Drop shadow"},
                 {kBorder, "Border"},
                 {kBackground, "Background"},
                 {kOuterBorder, "Outer border"},
                 {kHighQuality, "High-quality scaling"}};
    for (const auto& b : boxes) draw->Add(new wxCheckBox(draw->GetStaticBox(), b.id, b.label), 0, wxLEFT | wxTOP, 5);
    draw->AddSpacer(5);
    right->Add(draw, 0, wxEXPAND | wxALL, 3);
    columns->Add(left, 1, wxEXPAND);
    columns->Add(right, 1, wxEXPAND);
    SetSizer(columns);

    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { OnPaint(); });
    // Swallows the erase request. OnPaint covers the whole client area from a buffer, and erasing
    // first would flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    for (int id : {kAspectSlider, kSpacingSlider}) Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSlider(); }, id);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnFixedRatio(kPortraitAspect); }, kPortrait);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnFixedRatio(kLandscapeAspect); }, kLandscape);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnStyle0(); }, kStyle0);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnStyle1(); }, kStyle1);
    // Ties each box to its field by a pointer to member, so one handler body serves all five
    // switches.
    const std::pair<int, int CThumbnailAppearanceValues::*> switches[] = {
        {kShadow, &CThumbnailAppearanceValues::shadow},
        {kBorder, &CThumbnailAppearanceValues::border},
        {kBackground, &CThumbnailAppearanceValues::background},
        {kOuterBorder, &CThumbnailAppearanceValues::outerBorder},
        {kHighQuality, &CThumbnailAppearanceValues::highQuality}};
    for (const auto& [id, member] : switches)
        Bind(
            wxEVT_CHECKBOX, [this, member = member](wxCommandEvent& event) { m_values.*member = event.IsChecked(); },
            id);
}

// An id without a control is ignored, so this can be called before the controls exist.
void COptionsThumbnailAppearance::Enable(int id, bool on) {
    if (wxWindow* window = FindWindow(id)) window->Enable(on);
}

// Exchanges the boxes and radio buttons with m_values and m_ratioChoice. The sliders are left out:
// OnSlider keeps the aspect current, and SaveOptions reads the spacing.
bool COptionsThumbnailAppearance::UpdateData(bool save) {
    if (!HasWindow()) return false;
    auto check = [this](int id) { return static_cast<wxCheckBox*>(FindWindow(id)); };
    auto radio = [this](int id) { return static_cast<wxRadioButton*>(FindWindow(id)); };
    int CThumbnailAppearanceValues::*const members[] = {
        &CThumbnailAppearanceValues::shadow, &CThumbnailAppearanceValues::border,
        &CThumbnailAppearanceValues::background, &CThumbnailAppearanceValues::outerBorder,
        &CThumbnailAppearanceValues::highQuality};
    // Runs parallel to members: ids[i] is the box for members[i], so an entry added or moved in
    // one array must be added or moved in the other.
    const int ids[] = {kShadow, kBorder, kBackground, kOuterBorder, kHighQuality};
    if (save) {
        for (int i = 0; i < 5; ++i) m_values.*members[i] = check(ids[i])->GetValue() ? 1 : 0;
        m_values.style = radio(kStyle1)->GetValue() ? 1 : 0;
        m_ratioChoice = radio(kPortrait)->GetValue() ? 1 : radio(kLandscape)->GetValue() ? 2 : 0;
        return true;
    }
    // SetValue sends no events for boxes or radio buttons, so showing the values does not set off
    // the handlers, several of which call this method themselves.
    for (int i = 0; i < 5; ++i) check(ids[i])->SetValue(m_values.*members[i] != 0);
    radio(m_values.style == 1 ? kStyle1 : kStyle0)->SetValue(true);
    radio(m_ratioChoice == 1 ? kPortrait : m_ratioChoice == 2 ? kLandscape : kOtherRatio)->SetValue(true);
    return true;
}

void COptionsThumbnailAppearance::SetUpSpacingSlider() {
    if (!m_spacingSlider) return;
    m_spacingSlider->SetRange(1, 18);
    m_spacingSlider->SetLineSize(1);
    m_spacingSlider->SetPageSize(3);
    // One slider stands for both directions. It shows spacingY, and SaveOptions gives its position
    // to spacingX as well.
    m_spacingSlider->SetValue(m_values.spacingY);
}

void COptionsThumbnailAppearance::LoadOptions() {
    m_values.Load(*GetOptions());
    // The print style is offered for the two fixed ratios, which are the aspects with a nonzero
    // choice.
    Enable(kStyle1, AspectRatioChoice(m_values.aspect) != 0);
    SetUpSpacingSlider();
}

// Sets up the controls from m_values as the base call leaves them, and settles combinations that
// do not go together. Prints with a fixed ratio lock the free ratio and high-quality scaling;
// prints with any other aspect fall back to framed cells.
bool COptionsThumbnailAppearance::OnInitDialog() {
    COptionsDlgTemplate::OnInitDialog();
    m_aspectSlider->SetRange(50, 150);
    m_aspectSlider->SetValue(AspectSliderPosition(m_values.aspect));
    m_ratioChoice = AspectRatioChoice(m_values.aspect);
    if (m_ratioChoice != 0) {
        if (m_values.style == 1) {
            Enable(kOtherRatio, false);
            Enable(kHighQuality, false);
            m_values.highQuality = 0;
        }
    } else if (m_values.style == 1) {
        // Prints exist only for 4:3 and 3:4.
        m_values.style = 0;
        Enable(kStyle1, false);
    }
    ShowRatio();
    // Comes last because the branches above may have changed the style, the quality switch and
    // m_ratioChoice, which the buttons and boxes have to show.
    UpdateData(false);
    return true;
}

void COptionsThumbnailAppearance::ShowRatio() {
    if (wxWindow* label = FindWindow(kRatioLabel)) label->SetLabel(AspectRatioLabel(m_values.aspect));
}

// The placeholder is a direct child of the page, so its rectangle is already in the page's
// coordinates. Inflating adds 10 pixels on each side, leaving room for the frame and shadow around
// the cell: a side of 110 becomes 130.
wxRect COptionsThumbnailAppearance::PreviewArea() const {
    const wxWindow* preview = FindWindow(kPreview);
    return preview ? preview->GetRect().Inflate(10) : wxRect();
}

void COptionsThumbnailAppearance::RefreshPreview() {
    if (HasWindow()) RefreshRect(PreviewArea(), true);
}

void COptionsThumbnailAppearance::OnSlider() {
    // Both sliders come here; a move of the spacing slider leaves the aspect as it is.
    const float a = float(m_aspectSlider->GetValue()) / 100.0f;
    if (a == m_values.aspect) return;
    if (m_values.style == 1) {
        m_values.style = 0;
    } else {
        Enable(kOtherRatio, true);
        Enable(kHighQuality, true);
    }
    m_values.aspect = a;
    ShowRatio();
    RefreshPreview();
    // Has to be set before UpdateData, which picks the ratio button from it. Dragging onto a fixed
    // ratio therefore checks that ratio's button, and dragging off it checks kOtherRatio.
    m_ratioChoice = AspectRatioChoice(a);
    Enable(kStyle1, m_ratioChoice != 0);
    UpdateData(false);
}

// Takes the aspect from the button's constant. Moving the slider from code sends no slider event,
// so OnSlider does not replace that value with one rounded to hundredths.
void COptionsThumbnailAppearance::OnFixedRatio(float aspect) {
    m_values.aspect = aspect;
    m_ratioChoice = AspectRatioChoice(aspect);
    m_aspectSlider->SetValue(AspectSliderPosition(aspect));
    Enable(kStyle1, true);
    ShowRatio();
    RefreshPreview();
}

void COptionsThumbnailAppearance::OnStyle0() {
    m_values.style = 0;
    Enable(kOtherRatio, true);
    Enable(kHighQuality, true);
}

// Switches to prints, which exclude the free ratio and high-quality scaling. With a fixed ratio
// already chosen, the aspect and spacing stay as they are; otherwise both are reset.
void COptionsThumbnailAppearance::OnStyle1() {
    Enable(kOtherRatio, false);
    static_cast<wxCheckBox*>(FindWindow(kHighQuality))->SetValue(false);
    Enable(kHighQuality, false);
    // Clearing the box from code does not run its handler, so the field is cleared by hand.
    m_values.highQuality = 0;
    m_values.style = 1;
    if (m_ratioChoice != 0) return;
    // Prints are 4:3: the aspect and the spacing snap to it.
    m_values.aspect = kLandscapeAspect;
    m_aspectSlider->SetValue(AspectSliderPosition(kLandscapeAspect));
    m_ratioChoice = 2;
    ShowRatio();
    RefreshPreview();
    m_values.spacingX = m_values.spacingY = 2;
    // SaveOptions reads the spacing from the slider and not from m_values, so without this step
    // the old position would overwrite the 2 just set.
    SetUpSpacingSlider();
    Enable(kStyle1, true);
    UpdateData(false);
}

// Sets the defaults in m_values and m_ratioChoice first, which works without a window, and then
// brings the controls and the preview up to date if there is one.
void COptionsThumbnailAppearance::RestoreDefaults() {
    m_values.aspect = kLandscapeAspect;
    m_values.shadow = 1;
    m_values.background = 1;
    m_values.border = 0;
    m_values.outerBorder = 0;
    m_values.highQuality = 0;
    m_ratioChoice = 2;
    m_values.spacingX = m_values.spacingY = 2;
    m_values.style = 0;
    if (!HasWindow()) return;
    m_aspectSlider->SetValue(AspectSliderPosition(kLandscapeAspect));
    ShowRatio();
    RefreshPreview();
    SetUpSpacingSlider();
    Enable(kStyle1, true);
    UpdateData(false);
}

void COptionsThumbnailAppearance::SaveOptions() {
    // No handler records moves of the spacing slider, so its position is collected here. Without
    // the controls, the spacing in m_values is saved unchanged.
    if (m_spacingSlider) m_values.spacingX = m_values.spacingY = m_spacingSlider->GetValue();
    if (m_values.Save(*GetOptions())) SetModified(1);
}

void COptionsThumbnailAppearance::AddChangeFlags(int* flags) { *flags |= int(kChangeThumbnails); }

// Draws the preview from its arguments alone, without any page state. The order matters: the
// shadow goes down first, then the outer frame, then the filled cell on top of both.
void PaintAppearancePreview(wxDC& target, const wxRect& client, const wxRect& placeholder, float aspect,
                            CDropShadow& shadow) {
    CBufferMemDC buffer(target, client, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    wxDC& dc = *buffer;
    const wxRect& r = placeholder;
    // The right and bottom edges are computed as left plus width and top plus height, because
    // GetRight and GetBottom name the last pixel inside and would make the area one pixel smaller
    // each way.
    const PreviewCell cell =
        PreviewCellIn(r.GetLeft(), r.GetTop(), r.GetLeft() + r.GetWidth(), r.GetTop() + r.GetHeight(), aspect);
    const wxRect t(cell.x, cell.y, cell.width, cell.height);
    const wxColour frame = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME);
    const wxRect outer = wxRect(t).Inflate(2);
    // RECT excludes its right and bottom edges while wxRect includes them, hence the + 1. A cell
    // at x 10 with width 20 inflates to x 8 and width 24; GetRight gives 31, and the RECT runs
    // from 8 to 32.
    const RECT object{outer.GetLeft(), outer.GetTop(), outer.GetRight() + 1, outer.GetBottom() + 1};
    shadow.Draw(dc, object, 4);
    dc.SetPen(wxPen(frame));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(outer);
    // The cell itself, one pixel inside the frame, in the window colour and framed again.
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(wxRect(t).Inflate(1));
}

void COptionsThumbnailAppearance::OnPaint() {
    // A paint handler has to create a wxPaintDC even if it draws nothing; on Windows the area
    // would otherwise stay invalid and paint events would keep coming.
    wxPaintDC paint(this);
    // The count and the updated box are recorded before the placeholder is looked up, so a paint
    // that draws no preview is noted too.
    ++m_paintCount;
    m_lastPainted = GetUpdateRegion().GetBox();
    if (const wxWindow* preview = FindWindow(kPreview))
        PaintAppearancePreview(paint, GetClientRect(), preview->GetRect(), m_values.aspect, *m_shadow);
}
