#include "EditUI/DetailPreviewPanel.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "SharpnessOperation/SharpnessState.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/ImageFilter.h"
#include "ImageLib/PixelFormat.h"
#include "ImageOps/GeometryOps.h"
#include "ImageOps/ImagePtr.h"

namespace {

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

// The picture as the screen shows it, through 24 bits.
wxImage ScreenImage(const CDIBPtr& image) {
    const CDIBPtr colour = image->GetBitCount() == 24 ? image : ConvertDIBFormat(image, PF_RGB24);
    if (colour.IsNull() || !colour->GetBits() || colour->GetBitCount() != 24) return wxImage();
    const int width = colour->GetWidth(), height = colour->GetHeight();
    wxImage picture(width, height, false);
    unsigned char* out = picture.GetData();
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = colour->GetScanLine(colour->MemoryRowOf(y));
        for (int x = 0; x < width; ++x, in += 3, out += 3) out[0] = in[2], out[1] = in[1], out[2] = in[0];
    }
    return picture;
}

}  // namespace

DetailPreviewPanel::DetailPreviewPanel() = default;

DetailPreviewPanel::~DetailPreviewPanel() = default;

bool DetailPreviewPanel::Create(wxWindow* page, wxStaticBox* frame, std::unique_ptr<CImageFilter> filter) {
    if (!page || !frame) return false;
    const wxRect box = frame->GetRect();
    const RECT area = DetailImageArea({0, 0, box.width, box.height});
    // Inside the frame as its child: the toolkit gives a window over a frame that is not its
    // child no mouse. Children are placed from the frame's client origin.
    const wxPoint origin = frame->GetClientAreaOrigin();
    if (!wxWindow::Create(frame, wxID_ANY, wxPoint(area.left - origin.x, area.top - origin.y),
                          wxSize(area.right - area.left, area.bottom - area.top), wxBORDER_NONE))
        return false;
    m_frame = frame;
    m_filter = std::move(filter);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_hint = new wxStaticText(page, wxID_ANY, Text(kHintText), wxPoint(box.x, box.GetBottom() + 4),
                              wxSize(box.width, 18));
    m_hint->Hide();
    // The toolkit draws these texts in its own colour unless told: the page's scheme colour.
    m_hint->SetForegroundColour(page->GetForegroundColour());
    m_frame->SetForegroundColour(page->GetForegroundColour());
    m_choose = new wxStaticText(this, wxID_ANY, Text(kChooseText), wxPoint(0, 0), GetClientSize(),
                                wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    m_choose->SetForegroundColour(page->GetForegroundColour());
    const int textHeight = m_choose->GetBestSize().y;
    m_choose->SetSize(0, (GetClientSize().y - textHeight) / 2, GetClientSize().x, textHeight);
    m_frame->SetLabel(Text(kPreviewCaption));
    Bind(wxEVT_PAINT, &DetailPreviewPanel::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
        if (!HasCapture()) CaptureMouse();
        Press(true);
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        if (HasCapture()) ReleaseMouse();
        Press(false);
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { Press(false); });
    return true;
}

void DetailPreviewPanel::SetPoint(const CDIBPtr& image, int x, int y) {
    if (image.IsNull()) return;
    const wxSize size = GetClientSize();
    const RECT crop = DetailCropRect(image->GetWidth(), image->GetHeight(), SIZE{size.x, size.y}, x, y);
    if (crop.right <= crop.left || crop.bottom <= crop.top) return;
    CImagePtr cut;
    CropDIB(cut, image, crop);
    if (cut.IsNull()) return;
    m_crop = cut.GetDIB();
    m_filtered.Release();
    // A new crop: whatever the filter kept belongs to the old one.
    if (m_filter) m_filter->SetKeepState(0);
    m_choose->Hide();
    m_hint->Show();
    m_frame->SetLabel(Text(kPreviewCaption));
    Refresh();
}

bool DetailPreviewPanel::Update(const CUnsharpMaskParams& params) {
    if (m_crop.IsNull() || !m_filter) return false;
    CUnsharpMaskParams record = params;
    // The crop stays until the next point: its blur can serve the next values of the same radius.
    m_filter->SetKeepState(1);
    m_filtered = m_filter->Run(m_crop, record);
    Refresh();
    return !m_filtered.IsNull();
}

void DetailPreviewPanel::Press(bool pressed) {
    // Before a point was chosen there is nothing to compare: a press changes nothing.
    if (pressed == m_pressed || (pressed && m_crop.IsNull())) return;
    m_pressed = pressed;
    m_frame->SetLabel(Text(pressed ? kOriginalCaption : kPreviewCaption));
    Refresh();
}

void DetailPreviewPanel::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(m_frame->GetParent()->GetBackgroundColour()));
    dc.Clear();
    const CDIBPtr& shown = Shown();
    if (shown.IsNull()) return;
    wxImage picture = ScreenImage(shown);
    if (!picture.IsOk()) return;
    const wxSize size = GetClientSize();
    if (picture.GetSize() != size) picture.Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
    dc.DrawBitmap(wxBitmap(picture), 0, 0);
}
