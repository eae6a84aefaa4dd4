/*
 * Runs an image editor's border page: a panel of sliders, radio buttons, check boxes and picture
 * frames whose state is kept in one struct, m_values. A control event goes to a handler that
 * changes m_values, updates the dependent controls and calls Refresh0, which asks the host for a
 * new preview. RenderFilteredImage turns m_values, the chosen pictures and the source image into
 * parameters and runs the border engine with them. Saved settings travel the other way:
 * ApplySettingsText fills m_values and ShowValues copies it into the controls, with m_quiet set so
 * that the controls' notices do not write back. GetTabInfo supplies the host, and until then no
 * preview is requested.
 */
#include "EditUI/BorderPage.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/FancySlider.h"
#include "ControlsUI/choosers/AngleControl.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "Edit/FilterCB.h"
#include "Edit/FilterPageFactory.h"
#include "EditEngines/Border.h"
#include "EditUI/DlgPopupSliders.h"
#include "EditUI/EditThemedControls.h"
#include "EditUI/FilterControls.h"
#include "EditUI/PickerTools.h"
#include "EditUI/SurveyButton.h"
#include "EditUI/ViewTabManager.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageLib/BitDepth.h"
#include "ImageLibUI/DrawDIB.h"
#include "Shell/Folders.h"
#include "Viewer/HostCallbacks.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLeft = 14, kTop = 40, kWidth = 240, kRow = 24, kSliderHeight = 44, kButton = 24;
constexpr int kPictureButton = 20, kFrameWidth = 36, kFrameHeight = 24, kBall = 56, kLine = kRow + 4;
constexpr int kSliderLayout = 0;
enum Slider { kEdgeBlurSlider, kMarginSlider, kOpacitySlider, kShadowBlurSlider, kBevelSizeSlider, kStrengthSlider };
// Kept in the order of the Slider enum: the slider at m_sliders[i] has the window id
// kSliderIds[i], and GetSlider relies on that match.
constexpr int kSliderIds[6] = {CBorderDlg::kEdgeBlur,      CBorderDlg::kMargin,    CBorderDlg::kShadowOpacity,
                               CBorderDlg::kShadowBlur,    CBorderDlg::kBevelSize, CBorderDlg::kBevelStrength};
// The order matters: the edge's three buttons come first and the texture's follow in the same
// sequence. OnInitDialog reaches next and browse as first + 1 and first + 2, and
// ShowPictureControls reaches the texture's buttons as i + 3.
enum PictureButton {
    kEdgePreviousButton, kEdgeNextButton, kEdgeBrowseButton,
    kTexturePreviousButton, kTextureNextButton, kTextureBrowseButton
};
// Indexes of m_decoded. Rendering and the small frames ask for different sizes of the same
// picture, so each has its own slot; with a shared one, every repaint of a frame would push out
// the picture decoded for rendering.
enum DecodedSlot { kEdgeRender, kTextureRender, kEdgeShown, kTextureShown };

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

// Turns an index outside the list into -1, which means no selection. With three entries 2 stays 2
// while 3 and -5 give -1, and an empty list gives -1 for any index. The sign is tested first
// because a negative number cast to size_t would become huge.
int Selection(const std::vector<std::wstring>& list, int index) {
    return index >= 0 && size_t(index) < list.size() ? index : -1;
}

// The frame a list's current picture is drawn in: the picture stretched into it, inside a line.
class BorderPictureFrame : public wxWindow {
public:
    // The picture comes from a callback asked at paint time rather than from a stored image, so a
    // Refresh is enough to show a new selection.
    BorderPictureFrame(wxWindow* parent, int id, wxPoint at, std::function<CDIBPtr(int, int)> picture)
        : wxWindow(parent, id, at, wxSize(kFrameWidth, kFrameHeight)), m_picture(std::move(picture)) {
        // With this style the system does not erase the background before painting, so the handler
        // has to cover the whole client area itself; the filled rectangle does that, also when
        // there is no picture.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            const wxSize size = GetClientSize();
            dc.SetBrush(wxBrush(GetParent()->GetBackgroundColour()));
            dc.SetPen(wxPen(GetParent()->GetForegroundColour()));
            dc.DrawRectangle(wxRect(size));
            // A picture that cannot be opened or decoded draws nothing.
            const RECT inside{2, 3, size.x - 3, size.y - 2};
            // In a client area of 36 by 24 the inside runs from 2 to 33 and from 3 to 22, so a
            // picture of 31 by 19 pixels is requested.
            if (const CDIBPtr picture = m_picture(inside.right - inside.left, inside.bottom - inside.top);
                !picture.IsNull())
                DrawDIB(picture, dc, inside, 4);
        });
    }

private:
    std::function<CDIBPtr(int, int)> m_picture;
};

}  // namespace

// The default picture decoder. It asks for the picture at the given size without keeping its
// proportions, and returns a null picture for an empty path, a size of zero or less, or a failed
// decode.
CDIBPtr CBorderDlg::DecodeWithPlugIns(const std::wstring& path, int width, int height) {
    if (path.empty() || width <= 0 || height <= 0)
        return {};
    Image image(path.c_str());
    ImageLoadOptions options;
    options.width = width;
    options.height = height;
    options.keepAspect = 0;
    options.bitsPerPixel = 24;
    options.pixelArea = width * height;
    if (!image.Decode(options))
        return {};
    CDIBPtr picture = image.GetPageDIB(-1);
    // Grey and 24-bit pictures pass as they are and other formats become 24-bit, so callers have
    // just these two formats and null to deal with.
    if (!picture.IsNull() && picture->GetPixelFormat() != PF_RGB24 && picture->GetPixelFormat() != PF_GRAY8)
        picture = ConvertDIBFormat(picture, PF_RGB24);
    return picture;
}

// The colour picker and angle control classes are registered here, ahead of OnInitDialog, which
// creates windows of both.
CBorderDlg::CBorderDlg()
    : CTabFilterPage(kTemplate), m_filter(std::make_unique<CBorder>()), m_decode(&CBorderDlg::DecodeWithPlugIns) {
    RegisterColorPickerClasses();
    RegisterAngleControlClass();
}

// The timer stops first, so that no tick reaches a page being taken apart. PrepareView still calls
// the host, which therefore has to outlive the page.
CBorderDlg::~CBorderDlg() {
    m_popupTimer.Stop();
    // A popup still open goes with the page (it lives beside it, over the group dialog).
    if (m_thumbnailPopup)
        m_thumbnailPopup->Accept();
    // The view gets its decorations back when the page goes, also without a deactivation.
    PrepareView(false);
    if (m_marginPopup)
        m_marginPopup->Destroy();
    if (m_filter)
        m_filter->SetKeepState(0);
}

// A null filter is ignored, which keeps m_filter non-null: RenderFilteredImage and OnImageChanged
// use it without a test.
void CBorderDlg::SetFilter(std::unique_ptr<CBorder> filter) {
    if (filter)
        m_filter = std::move(filter);
}

// Works before and after the panel is built. Before, the folders are just stored and OnInitDialog
// lists them later; after, the lists are filled again at once. m_foldersGiven stops FillLists from
// replacing them with the default folders.
void CBorderDlg::SetPictureFolders(std::vector<fs::path> edges, std::vector<fs::path> textures) {
    m_edgeFolders = std::move(edges);
    m_textureFolders = std::move(textures);
    m_foldersGiven = true;
    if (m_reset)
        FillLists();
}

// Pictures kept from the previous decoder are dropped, since Picture would otherwise go on
// returning them for the same path and size. The frames repaint, but no new preview is requested.
void CBorderDlg::SetPictureDecoder(PictureDecoder decoder) {
    if (!decoder)
        return;
    m_decode = std::move(decoder);
    m_decoded = {};
    if (m_edgeFrame)
        m_edgeFrame->Refresh();
    if (m_textureFrame)
        m_textureFrame->Refresh();
}

int CBorderDlg::CreatePage(wxWindow* parent) { return CreatePanel(parent) ? 1 : 0; }

// Looks the window id up in kSliderIds and returns null for an id that is not there.
CFancySlider* CBorderDlg::GetSlider(int id) const {
    for (size_t i = 0; i < m_sliders.size(); ++i)
        if (kSliderIds[i] == id)
            return m_sliders[i];
    return nullptr;
}

wxString CBorderDlg::GetResultSizeText() const { return m_resultSize ? m_resultSize->GetLabel() : wxString(); }

// Gives an empty path when nothing valid is selected. Picture answers an empty path with a null
// picture, so the page can be set to an edge picture while none is chosen.
std::wstring CBorderDlg::EdgePath() const {
    const int i = Selection(m_edges, m_values.edgeIndex);
    return i < 0 ? std::wstring() : m_edges[size_t(i)];
}

std::wstring CBorderDlg::TexturePath() const {
    const int i = Selection(m_textures, m_values.textureIndex);
    return i < 0 ? std::wstring() : m_textures[size_t(i)];
}

// Builds the controls with m_quiet set, then binds the events, fills the lists and loads the
// defaults. m_reset is created last on purpose of order: ShowValues, ShowPictureControls and
// SetPictureFolders take a non-null m_reset as the sign that all the other controls exist.
void CBorderDlg::OnInitDialog() {
    m_quiet = true;
    // Returns the height the slider really got, which can differ from kSliderHeight once CalcSize
    // has been asked. Callers place the next control by that result, not by the constant.
    auto makeSlider = [&](int index, UINT caption, int minimum, int maximum, int defaultValue, wxPoint at, int width) {
        auto* slider = new CSafeFancySlider;
        // The qualified call runs wxWindow's own Create, whatever Create the slider classes may
        // declare.
        slider->wxWindow::Create(this, kSliderIds[index], at, wxSize(width, kSliderHeight));
        slider->SetLabel(Text(caption));
        InitFancySlider(slider, minimum, maximum, defaultValue, kSliderLayout);
        const wxSize size = slider->CalcSize();
        if (size.y > 0)
            slider->SetSize(width, size.y);
        m_sliders[size_t(index)] = slider;
        return slider->GetSize().y;
    };
    auto makeButton = [&](int id, const wxString& label, wxPoint at, UINT tip) {
        auto* button = new CSurveyButton;
        button->Create(this, id, label, at, wxSize(kPictureButton, kButton - 2));
        ApplyThemeToButton(button, tip, tip != 0);
        return button;
    };
    int y = kTop;
    y += makeSlider(kEdgeBlurSlider, 26101, 0, 50, 0, wxPoint(kLeft, y), kWidth) + 4;
    y += makeSlider(kMarginSlider, 26109, 0, 100, 15, wxPoint(kLeft, y), kWidth) + 4;

    // The edge and the background in one frame, a line each: the radio pair, then the picture
    // with the browse, previous and next buttons (or the colour).
    const int frameLeft = kLeft + 136, buttonsLeft = frameLeft + kFrameWidth + 3;
    // With kRow at 24 a line is 28 high, so the box is 18 + 56 + 4 = 78 high. The step of y after
    // the two lines repeats this sum plus a gap of 6, so both must change together.
    new wxStaticBox(this, wxID_ANY, L"Edge and background", wxPoint(kLeft - 6, y), wxSize(kWidth + 12, 18 + 2 * kLine + 4));
    auto line = [&](int top, int firstId, const wchar_t* first, int secondId, const wchar_t* second,
                    wxRadioButton*& firstRadio, wxRadioButton*& secondRadio) {
        // wxRB_GROUP begins a new group at the first button and the second joins it. Without it
        // the edge pair and the background pair would form one group, and choosing a background
        // would clear the edge choice.
        firstRadio = new wxRadioButton(this, firstId, first, wxPoint(kLeft, top), wxSize(66, kRow), wxRB_GROUP);
        secondRadio = new wxRadioButton(this, secondId, second, wxPoint(kLeft + 66, top), wxSize(70, kRow));
    };
    auto stepButtons = [&](int previous, int next, int browse, UINT browseTip, int top, PictureButton first) {
        // The browse button stands leftmost although its index is the last of the three. The
        // buttons start at 189, 211 and 233, so the last ends at 253, just inside the right edge
        // of the content at 254.
        m_pictureButtons[first + 2] = makeButton(browse, L"\u2026", wxPoint(buttonsLeft, top), browseTip);
        m_pictureButtons[first] = makeButton(previous, L"<", wxPoint(buttonsLeft + kPictureButton + 2, top), 0);
        m_pictureButtons[first + 1] = makeButton(next, L">", wxPoint(buttonsLeft + 2 * (kPictureButton + 2), top), 0);
    };
    int top = y + 18;
    line(top, kNoEdge, L"None", kEdgePicture, L"Picture", m_noEdge, m_edgePicture);
    // The lambda works out EdgePath at each paint, so the frame follows m_values without being
    // told the new path.
    m_edgeFrame = new BorderPictureFrame(this, kEdgeFrame, wxPoint(frameLeft, top),
                                         [this](int w, int h) { return Picture(kEdgeShown, EdgePath(), w, h, false); });
    stepButtons(kEdgePrevious, kEdgeNext, kEdgeBrowse, kEdgesTip, top, kEdgePreviousButton);
    top += kLine;
    line(top, kColourBackground, L"Colour", kTextureBackground, L"Texture", m_colourBackground, m_textureBackground);
    // The picker lies over the same area as the texture frame and its buttons. ShowPictureControls
    // shows one or the other, depending on the background.
    m_picker = new CColorPicker(this, kColour, wxPoint(frameLeft, top + 2), wxSize(kWidth + kLeft - frameLeft, 20));
    m_textureFrame = new BorderPictureFrame(this, kTextureFrame, wxPoint(frameLeft, top),
                                            [this](int w, int h) { return Picture(kTextureShown, TexturePath(), w, h, false); });
    stepButtons(kTexturePrevious, kTextureNext, kTextureBrowse, kTexturesTip, top, kTexturePreviousButton);
    y += 18 + 2 * kLine + 4 + 6;

    // The two effects and the bevel's tint stacked at the left, the light's ball at the right,
    // then the effect's two sliders in their frame.
    const int ballLeft = kLeft + kWidth - kBall - 6;
    m_shadow = new wxCheckBox(this, kShadow, Text(26104), wxPoint(kLeft, y), wxSize(ballLeft - kLeft - 12, kRow));
    m_bevel = new wxCheckBox(this, kBevel, Text(27375), wxPoint(kLeft, y + kRow), wxSize(ballLeft - kLeft - 12, kRow));
    m_colouredBevel = new wxCheckBox(this, kColouredBevel, L"Coloured bevel", wxPoint(kLeft, y + 2 * kRow),
                                     wxSize(ballLeft - kLeft - 12, kRow));
    m_angleFrame = new wxStaticBox(this, kAngleFrame, L"", wxPoint(ballLeft - 6, y - 4), wxSize(kBall + 12, kBall + 12));
    m_angle = new CAngleControl(this, kAngle, wxPoint(ballLeft, y + 2), wxSize(kBall, kBall));
    m_angle->SetBallMode(true);
    y += 3 * kRow + 4;
    // The height of 100 is provisional; the real one is set below, once the sliders inside have
    // been measured.
    m_effectFrame = new wxStaticBox(this, kEffectFrame, L"", wxPoint(kLeft - 6, y), wxSize(kWidth + 12, 100));
    const int inFrame = y + 18;
    // The shadow's two sliders and the bevel's two occupy the same place, and ShowMode decides
    // which pair is visible.
    const int opacityHeight = makeSlider(kOpacitySlider, 26906, 1, 255, 75, wxPoint(kLeft, inFrame), kWidth);
    makeSlider(kShadowBlurSlider, 26639, 1, 100, 45, wxPoint(kLeft, inFrame + opacityHeight + 4), kWidth);
    const int sizeHeight = makeSlider(kBevelSizeSlider, 26908, 1, 100, 25, wxPoint(kLeft, inFrame), kWidth);
    makeSlider(kStrengthSlider, 26746, 1, 100, 50, wxPoint(kLeft, inFrame + sizeHeight + 4), kWidth);
    // The frame is sized for the taller pair, so it need not change with the mode. With sliders 44
    // high, below is inFrame + 96 and the frame becomes 18 + 96 + 4 = 118 high.
    const int below = inFrame + 2 * (std::max(opacityHeight, sizeHeight) + 4);
    m_effectFrame->SetSize(kWidth + 12, below - y + 4);
    y = below + 8;
    m_resultSize = new wxStaticText(this, kResultSize, L"", wxPoint(kLeft, y + 5), wxSize(kWidth - 136, 20));
    m_marginButton = new CSurveyButton;
    m_marginButton->Create(this, kMarginPopup, L"Margins\u2026", wxPoint(kLeft + kWidth - 132, y), wxSize(70, 26));
    ApplyThemeToButton(m_marginButton, kMarginsTip, true);
    m_reset = new CSurveyButton;
    m_reset->Create(this, kReset, "Reset", wxPoint(kLeft + kWidth - 58, y), wxSize(58, 26));
    ApplyThemeToButton(m_reset, kResetTip, true);
    SetMinSize(wxSize(kLeft * 2 + kWidth, y + 26 + kLeft));

    Bind(EVT_CONTROL_NOTIFY, &CBorderDlg::OnControl, this);
    // The handlers read the state of the second button of the pair, so a click on either one leads
    // to the same call with the right value.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) {
        if (e.GetId() == kNoEdge || e.GetId() == kEdgePicture)
            ChooseEdge(m_edgePicture->GetValue());
        else
            ChooseBackground(m_textureBackground->GetValue());
    });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
        // This box only modifies the bevel and leaves the mode alone; the shadow and bevel boxes
        // exclude each other and go through ChooseMode.
        if (e.GetId() == kColouredBevel) {
            m_values.colouredBevel = m_colouredBevel->GetValue() ? 1 : 0;
            Refresh0();
        } else {
            ChooseMode(e.GetId());
        }
    });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        switch (e.GetId()) {
        case kEdgePrevious: StepList(true, -1); break;
        case kEdgeNext: StepList(true, 1); break;
        case kTexturePrevious: StepList(false, -1); break;
        case kTextureNext: StepList(false, 1); break;
        case kReset: Reset(); break;
        case kMarginPopup: OpenMarginPopup(); break;
        case kEdgeBrowse: OpenThumbnailPopup(true); break;
        case kTextureBrowse: OpenThumbnailPopup(false); break;
        default: e.Skip(); break;
        }
    });

    m_popupTimer.SetOwner(this, kPopupTimer);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { KeepPopupOverCover(); }, kPopupTimer);

    // The lists come first, because ShowValues enables the picture buttons by their contents.
    // Reset's own refresh is swallowed by m_quiet, so the page asks for one preview, after the
    // flag is cleared.
    FillLists();
    Reset();
    m_quiet = false;
    Refresh0();
}

// Reads the folders again and forgets the decoded pictures. The indexes in m_values are left
// alone, so after a refill they can name another picture or lie beyond the list; Selection turns
// the latter into no selection.
void CBorderDlg::FillLists() {
    if (!m_foldersGiven) {
        const fs::path program = fs::path(shell::ProgramPath()).parent_path();
        const fs::path home = shell::DataHome();
        m_edgeFolders = BorderPictureFolders(program, home, "edges");
        m_textureFolders = BorderPictureFolders(program, home, "textures");
    }
    m_edges = ListBorderPictures(m_edgeFolders);
    m_textures = ListBorderPictures(m_textureFolders);
    m_decoded = {};
    ShowPictureControls();
}

// Keeps the last picture of each slot and decodes only when the path or the size changes. The grey
// flag is not part of the comparison, so a slot must be used with the same flag throughout:
// kEdgeRender with true, the others with false.
CDIBPtr CBorderDlg::Picture(int slot, const std::wstring& path, int width, int height, bool grey) {
    if (path.empty() || width <= 0 || height <= 0)
        return {};
    Decoded& kept = m_decoded[size_t(slot)];
    // A failed decode is kept as well, as a null picture, and is not tried again for the same path
    // and size. For the same reason a file replaced on disk under its old name shows up only after
    // m_decoded is cleared.
    if (kept.path == path && kept.width == width && kept.height == height)
        return kept.image;
    CDIBPtr image = m_decode(path, width, height);
    if (grey && !image.IsNull() && image->GetPixelFormat() != PF_GRAY8)
        image = ConvertDIBFormat(image, PF_GRAY8);
    kept = {path, width, height, image};
    return image;
}

// Does nothing while the controls are being filled or before a host is known, so handlers can call
// it without testing either.
void CBorderDlg::Refresh0() {
    if (!m_quiet && m_host)
        m_host->UpdatePreview(0);
}

// Receives the notices of the page's custom controls and of both popups and sorts them by message.
// The event is skipped first, so that other handlers see it too.
void CBorderDlg::OnControl(wxEvent& event) {
    event.Skip();
    const auto& notice = static_cast<CControlEvent&>(event);
    if (notice.Message() == WM_FANCYSLIDER_CHANGED) {
        OnSliderMoved(notice.Sender());
    } else if (notice.Message() == CColorPicker::CPN_COLORCHANGED) {
        // A notice with the colour already held causes no render.
        if (m_picker->GetColor() != m_values.background) {
            m_values.background = m_picker->GetColor();
            Refresh0();
        }
    } else if (notice.Message() == CAngleControl::ACN_ANGLE) {
        OnAngle(int(notice.First()));
    } else if (notice.Message() == CAngleControl::ACN_DISTANCE) {
        OnDistance(notice.Value());
    } else if (notice.Message() == CThumbnailPopupWnd::kEdgeChosen ||
               notice.Message() == CThumbnailPopupWnd::kTextureChosen) {
        ChoosePicture(notice.Message() == CThumbnailPopupWnd::kEdgeChosen, notice.Text().ToStdWstring());
    } else if (notice.Message() == CDlgPopupSliders::kChanged) {
        SetPopupMargin(m_values, int(notice.First()), int(notice.Second()));
        Refresh0();
    }
}

void CBorderDlg::OpenMarginPopup() {
    if (m_marginPopup)
        m_marginPopup->Destroy();
    // Top, bottom, right, left, each starting at its margin held to the sliders' range.
    const BorderValues& v = m_values;
    // The number after each caption is not the row: right is shown third with 4, and left is shown
    // fourth with 3. Reordering the rows must not renumber them.
    m_marginPopup = new CDlgPopupSliders(this, kMarginPopupId,
                                         {{Text(26105), 1, 0, 100, PopupMarginStart(v.marginTop)},
                                          {Text(26106), 2, 0, 100, PopupMarginStart(v.marginBottom)},
                                          {Text(26107), 4, 0, 100, PopupMarginStart(v.marginRight)},
                                          {Text(26108), 3, 0, 100, PopupMarginStart(v.marginLeft)}});
    m_marginPopup->ShowFor(m_marginButton);
}

wxWindow* CBorderDlg::PopupCover() const {
    // The group dialog around the page: three levels up, or the top-level window when it is nearer.
    wxWindow* cover = const_cast<CBorderDlg*>(this);
    // The walk ends early at a top-level window or at one without a parent, so a page placed
    // directly in a dialog gives that dialog after one step.
    for (int level = 0; level < 3 && cover->GetParent() && !cover->IsTopLevel(); ++level)
        cover = cover->GetParent();
    return cover;
}

// Only one thumbnail popup is tracked, so one still open is accepted before the next is made. The
// popup covers the window found by PopupCover, and its choice returns through OnControl to
// ChoosePicture.
void CBorderDlg::OpenThumbnailPopup(bool edges) {
    if (m_thumbnailPopup)
        m_thumbnailPopup->Accept();
    auto* popup = new CThumbnailPopupWnd(this, PopupCover()->GetScreenRect(), m_decode);
    m_thumbnailPopup = popup;
    popup->SetInitialName(edges ? EdgePath() : TexturePath());
    popup->Show();
    popup->Raise();
    popup->Browse(edges ? CThumbnailPopupWnd::kEdges : CThumbnailPopupWnd::kTextures, edges ? m_edges : m_textures);
    // The group dialog may move or change size while the popup is open: it follows.
    m_popupTimer.Start(edges ? 50 : 100);
    const wxRect at = popup->GetScreenRect();
    test_events::Event("border thumbnails")
        .Add("edges", edges ? 1 : 0)
        .Add("count", int((edges ? m_edges : m_textures).size()))
        .Add("x", at.x)
        .Add("y", at.y)
        .Add("width", at.width)
        .Add("height", at.height);
}

// Runs at each tick of the popup timer. Once the popup is gone the timer stops itself, so closing
// the popup needs no call to the timer.
void CBorderDlg::KeepPopupOverCover() {
    if (!m_thumbnailPopup) {
        m_popupTimer.Stop();
        return;
    }
    const wxRect cover = PopupCover()->GetScreenRect();
    // Resizing only on a difference spares a repaint at every tick.
    if (cover != m_thumbnailPopup->GetScreenRect()) {
        m_thumbnailPopup->SetSize(cover);
        m_thumbnailPopup->Update();
    }
}

// A path that is not in the list selects nothing.
void CBorderDlg::ChoosePicture(bool edges, const std::wstring& path) {
    // The entry with exactly that path: a prefix would take "a.png" for "a.png.png".
    const std::vector<std::wstring>& list = edges ? m_edges : m_textures;
    const auto at = std::find(list.begin(), list.end(), path);
    int& index = edges ? m_values.edgeIndex : m_values.textureIndex;
    const int chosen = at == list.end() ? -1 : int(at - list.begin());
    // The old index is compared after Selection, so an index beyond the list counts as -1: with
    // index 7 in a list of three, an unknown path changes nothing.
    if (chosen == Selection(list, index))
        return;
    index = chosen;
    test_events::Event("border picture").Add("edges", edges ? 1 : 0).Add("index", chosen);
    ShowPictureControls();
    Refresh0();
}

// Reads the sliders back into m_values, whichever one moved.
void CBorderDlg::OnSliderMoved(wxWindow* slider) {
    // ShowValues sets the sliders one after another. Without this test a notice from the first
    // would copy the old positions of the rest over the values still to be shown.
    if (m_quiet)
        return;
    BorderValues& v = m_values;
    auto value = [&](int index) { return m_sliders[size_t(index)]->GetValue(); };
    // The margin is handled only when its own slider moved, so that moving another slider leaves
    // margins set one by one in the popup as they are.
    if (slider == m_sliders[kMarginSlider])
        MoveOverallMargin(v, value(kMarginSlider));
    v.edgeBlur = value(kEdgeBlurSlider);
    v.shadowOpacity = value(kOpacitySlider);
    v.shadowBlur = value(kShadowBlurSlider);
    v.bevelSize = value(kBevelSizeSlider);
    v.bevelStrength = value(kStrengthSlider);
    Refresh0();
}

void CBorderDlg::OnAngle(int degrees) {
    // The control also reports where the page put it: an angle it already holds (the same
    // direction) is no change and renders nothing.
    BorderValues turned = m_values;
    TurnBorderAngle(turned, degrees);
    // Brings an angle into 0 to 359. For -90 the first remainder is -90, adding 360 gives 270 and
    // the second remainder keeps it; 450 gives 90. So -90 and 270 compare as the same direction.
    const auto direction = [](int angle) { return ((angle % 360) + 360) % 360; };
    if (direction(BorderAngle(turned)) == direction(BorderAngle(m_values)))
        return;
    m_values = turned;
    Refresh0();
}

// A plain border has no distance to change. The small tolerance absorbs rounding, since
// PlaceAngleControl hands the distance over as a float and it comes back as a double.
void CBorderDlg::OnDistance(double distance) {
    if (m_values.mode == kBorderPlain || std::abs(distance - BorderDistance(m_values)) < 1e-3)
        return;
    SetBorderDistance(m_values, distance);
    Refresh0();
}

// Both boxes can be checked only right after a click, and the clicked one wins. SetValue on a
// wxCheckBox sends no event, so clearing the other does not lead back here.
void CBorderDlg::ChooseMode(int clicked) {
    // At most one of the two: the one just checked unchecks the other.
    if (m_shadow->GetValue() && m_bevel->GetValue())
        (clicked == kShadow ? m_bevel : m_shadow)->SetValue(false);
    m_values.mode = BorderModeOf(m_shadow->GetValue(), m_bevel->GetValue());
    ShowMode();
    Refresh0();
}

// The picture index is untouched, so switching to no edge and back brings the same picture again.
void CBorderDlg::ChooseEdge(bool picture) {
    m_values.edgePicture = picture ? 1 : 0;
    ShowPictureControls();
    Refresh0();
}

void CBorderDlg::ChooseBackground(bool texture) {
    m_values.textureBackground = texture ? 1 : 0;
    ShowPictureControls();
    // The test also guards CreatePickTool, which uses m_host without checking it.
    if (m_host) {
        // Picking a colour on the picture serves only the colour background.
        if (texture)
            m_host->DeleteTool();
        else
            CreatePickTool();
    }
    Refresh0();
}

// Steps from the index as held to the list. When there is nowhere to go the selection stays the
// same, and neither the controls nor the preview are refreshed.
void CBorderDlg::StepList(bool edges, int step) {
    int& index = edges ? m_values.edgeIndex : m_values.textureIndex;
    const std::vector<std::wstring>& list = edges ? m_edges : m_textures;
    const int selection = Selection(list, index);
    const int next = StepBorderSelection(int(list.size()), selection, step);
    if (next == selection)
        return;
    index = next;
    ShowPictureControls();
    Refresh0();
}

// Brings the picture controls in line with m_values: which of them are visible, which buttons can
// be pressed and what the frames show. It changes no value and requests no preview, so callers do
// that themselves.
void CBorderDlg::ShowPictureControls() {
    if (!m_reset)
        return;
    const bool edge = m_values.edgePicture != 0, texture = m_values.textureBackground != 0;
    m_edgeFrame->Show(edge);
    m_textureFrame->Show(texture);
    m_picker->Show(!texture);
    for (int i = 0; i < 3; ++i) {
        m_pictureButtons[size_t(i)]->Show(edge);
        m_pictureButtons[size_t(i) + 3]->Show(texture);
    }
    const int edgeSelection = Selection(m_edges, m_values.edgeIndex);
    const int textureSelection = Selection(m_textures, m_values.textureIndex);
    m_pictureButtons[kEdgePreviousButton]->Enable(CanSelectPrevious(edgeSelection));
    m_pictureButtons[kEdgeNextButton]->Enable(CanSelectNext(int(m_edges.size()), edgeSelection));
    m_pictureButtons[kTexturePreviousButton]->Enable(CanSelectPrevious(textureSelection));
    m_pictureButtons[kTextureNextButton]->Enable(CanSelectNext(int(m_textures.size()), textureSelection));
    m_pictureButtons[kEdgeBrowseButton]->Enable(!m_edges.empty());
    m_pictureButtons[kTextureBrowseButton]->Enable(!m_textures.empty());
    // The frames hold no picture of their own, so a changed index becomes visible only through
    // this repaint.
    m_edgeFrame->Refresh();
    m_textureFrame->Refresh();
}

// Shows the controls that belong to the current mode. The mode must already be in m_values,
// because the check boxes are not read here.
void CBorderDlg::ShowMode() {
    const BorderModeControls shown = BorderModeControlsOf(m_values.mode);
    m_sliders[kOpacitySlider]->Show(shown.shadowSliders);
    m_sliders[kShadowBlurSlider]->Show(shown.shadowSliders);
    m_sliders[kBevelSizeSlider]->Show(shown.bevelSliders);
    m_sliders[kStrengthSlider]->Show(shown.bevelSliders);
    m_colouredBevel->Show(shown.bevelSliders);
    m_sliders[kEdgeBlurSlider]->Show(shown.edgeBlur);
    m_effectFrame->Show(shown.angle);
    m_effectFrame->SetLabel(shown.effectCaption ? Text(shown.effectCaption) : wxString());
    m_angleFrame->Show(shown.angle);
    m_angle->Show(shown.angle);
    // The ball is placed again on each mode change, so that it shows the angle and distance
    // m_values gives under the new mode.
    if (shown.angle)
        PlaceAngleControl();
}

// The half turn is added without wrapping: an angle of 90 is passed as 270, and 270 as 450.
// OnAngle compares directions modulo 360, so the control's answer to this call need not cause a
// render.
void CBorderDlg::PlaceAngleControl() {
    // The control takes the direction clockwise on the screen and reports it counter-clockwise.
    m_angle->SetPolar(BorderAngle(m_values) + 180, float(BorderDistance(m_values)));
}

// Copies m_values into the controls and leaves the refresh to the caller.
void CBorderDlg::ShowValues() {
    if (!m_reset)
        return;
    // The earlier state is saved and put back instead of simply clearing the flag, because
    // OnInitDialog gets here through Reset while it is still quiet itself.
    const bool quiet = m_quiet;
    m_quiet = true;
    const BorderValues& v = m_values;
    auto put = [&](int index, int value) { static_cast<CSafeFancySlider*>(m_sliders[size_t(index)])->SetValue(value); };
    put(kEdgeBlurSlider, v.edgeBlur);
    put(kMarginSlider, v.overallMargin);
    put(kOpacitySlider, v.shadowOpacity);
    put(kShadowBlurSlider, v.shadowBlur);
    put(kBevelSizeSlider, v.bevelSize);
    put(kStrengthSlider, v.bevelStrength);
    m_picker->SetColor(false, v.background);
    m_noEdge->SetValue(!v.edgePicture);
    m_edgePicture->SetValue(v.edgePicture != 0);
    m_colourBackground->SetValue(!v.textureBackground);
    m_textureBackground->SetValue(v.textureBackground != 0);
    m_shadow->SetValue(v.mode == kBorderShadow);
    m_bevel->SetValue(v.mode == kBorderBevel);
    m_colouredBevel->SetValue(v.colouredBevel != 0);
    ShowMode();
    ShowPictureControls();
    m_quiet = quiet;
}

void CBorderDlg::Update(int code, void* data) {
    // A click on the picture with the colour-picking tool: its colour fills the background.
    if (code != CColorSelectTool::kPickedEvent || !data || m_values.textureBackground)
        return;
    // The tool delivers at least three bytes in the order blue, green, red: 10, 20, 30 becomes
    // RGB(30, 20, 10).
    const auto* bgr = static_cast<const uint8_t*>(data);
    m_values.background = RGB(bgr[2], bgr[1], bgr[0]);
    if (m_picker)
        m_picker->SetColor(false, m_values.background);
    Refresh0();
}

// The host is stored even when info is null, and from here on the page can request previews and
// reach the view.
int CBorderDlg::GetTabInfo(FilterTabInfo* info, IFilterCB* host) {
    m_host = host;
    if (info) {
        info->flags = 8454;
        info->runFlags = 7;
        SetTabTitle(*info, GetTitle(0));
    }
    return 1;
}

std::wstring CBorderDlg::GetTitle(int) { return LimitTitle(LoadResourceString(nullptr, kName)); }

// Returns 1 with the result in destination, or 0 with destination left unchanged.
int CBorderDlg::RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator,
                                    int denominator, PixelProgressFunc callback, void* context, int) {
    if (!destination || source.IsNull())
        return 0;
    const int format = source->GetPixelFormat();
    // The engine may keep its state only when the scale, rectangle and format match the last
    // request that succeeded.
    m_filter->SetKeepState(IsSameRenderRequest(numerator, denominator, rect, format) ? 1 : 0);
    // The settings are made for the whole picture; the preview is a scaled part of it.
    CDIBPtr whole;
    if (m_host)
        m_host->GetSourceImage(&whole);
    // Without a host, or when it gives no image, the source itself serves as the whole picture.
    if (whole.IsNull())
        whole = source;
    const SIZE reference{LONG(whole->GetWidth()), LONG(whole->GetHeight())};
    const int width = source->GetWidth(), height = source->GetHeight();
    // Both pictures are decoded at the size of the source, the edge in grey and the texture in its
    // own colours. A picture that is switched off, not selected or not decodable is passed on as
    // null.
    const CDIBPtr edge = m_values.edgePicture ? Picture(kEdgeRender, EdgePath(), width, height, true) : CDIBPtr();
    const CDIBPtr texture = m_values.textureBackground ? Picture(kTextureRender, TexturePath(), width, height, false) : CDIBPtr();
    CBorderParams params =
        BuildBorderParams(m_values, numerator, denominator, reference, texture, TexturePath(), edge, EdgePath());
    params.progressFunc = callback;
    params.progressData = context;
    if (m_resultSize) {
        // The size is computed from the whole picture, so the label tells the size of the final
        // result and not of the scaled preview.
        const SIZE size = CBorder::ComputeOutputSize(whole, params);
        m_resultSize->SetLabel(wxString::Format(L"%s %d x %d", Text(kSizeText), int(size.cx), int(size.cy)));
        test_events::Event("border size").Add("width", int(size.cx)).Add("height", int(size.cy));
    }
    CDIBPtr result = m_filter->Run(source, params);
    if (result.IsNull())
        return 0;  // the kept request stays that of the last success
    *destination = result;
    // Reached only on success; a failed run therefore never makes the next request look like a
    // repetition.
    RememberRenderRequest(numerator, denominator, rect, format);
    return 1;
}

// The text is read into a copy, so text that cannot be read leaves the page as it was. The panel
// must exist already: before that the lists are empty, every index would become -1, and Reset in
// OnInitDialog would replace the values.
void CBorderDlg::ApplySettingsText(const std::wstring& text) {
    BorderValues v = m_values;
    if (!ReadBorderSettings(text, v))
        return;
    // An index beyond the list selects nothing.
    v.edgeIndex = Selection(m_edges, v.edgeIndex);
    v.textureIndex = Selection(m_textures, v.textureIndex);
    m_values = v;
    ShowValues();
    Refresh0();
}

void CBorderDlg::LoadSettings(CPresetItem* item, int) {
    // The preset's data is a buffer of limited size that may be full to the end without a
    // terminating zero; wcsnlen stops at the zero or at that size, whichever comes first.
    if (item)
        ApplySettingsText(std::wstring(item->data.data(), wcsnlen(item->data.data(), item->data.size())));
}

// Indexes beyond the lists are written as -1, while m_values itself stays as it is.
void CBorderDlg::GetSettings(std::wstring& text) {
    BorderValues v = m_values;
    v.edgeIndex = Selection(m_edges, v.edgeIndex);
    v.textureIndex = Selection(m_textures, v.textureIndex);
    text = WriteBorderSettings(v);
}

// Fits the view to the page and, for a colour background, puts the picking tool in place. A
// texture background has no use for a picked colour.
void CBorderDlg::OnActivate() {
    if (!m_host)
        return;
    PrepareView(true);
    if (!m_values.textureBackground)
        CreatePickTool();
}

void CBorderDlg::OnDeactivate() {
    PrepareView(false);
    CTabFilterPage::OnDeactivate();
}

// Called with true on activation and with false on deactivation and from the destructor, so a
// second false must be harmless. Without a host or a tab manager around the edit view nothing is
// changed.
void CBorderDlg::PrepareView(bool active) {
    if (!m_host)
        return;
    IHostAppCB* callback = m_host->GetHost();
    CViewTabManager* tabs =
        callback ? ViewTabManagerAround(static_cast<wxWindow*>(callback->GetEditView())) : nullptr;
    if (!tabs)
        return;
    // The whole framed picture in the window, without scroll bars while the page is shown.
    if (active)
        tabs->ZoomToFit(3, TRUE);
    // Leaving the page brings the decorations back but does not undo the zoom.
    tabs->ShowViewDecorations(!active);
}

// Needs a host; both callers check for one first. The page attaches itself to the tool, and a
// picked colour then arrives in Update.
void CBorderDlg::CreatePickTool() {
    // A click on the picture takes its colour for the background.
    m_host->CreateTool(CColorSelectTool::kId, nullptr);
    if (auto* tool = static_cast<CSubject*>(m_host->GetTool())) {
        tool->Attach(this);
        m_tool = tool;
        // A tool that is not a CEditViewTool stays attached and merely misses these two settings.
        if (auto* view = dynamic_cast<CEditViewTool*>(tool)) {
            view->SetValue(3);
            view->SetState(3);
        }
    }
}

void CBorderDlg::OnImageChanged() { m_filter->SetKeepState(0); }

// Takes the defaults of BorderValues, not those given to the sliders in OnInitDialog, so the two
// sets have to be kept in step by hand.
void CBorderDlg::Reset() {
    m_values = BorderValues{};
    ShowValues();
    Refresh0();
}

// Makes the page available under its name; each call of the factory creates a new page that
// belongs to the caller.
void RegisterBorderPage() {
    RegisterFilterPage("CBorderDlg", [](const FilterPageArgs&) -> std::unique_ptr<CFilterPageBase> {
        return std::make_unique<CBorderDlg>();
    });
}
