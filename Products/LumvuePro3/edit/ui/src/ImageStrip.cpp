#include "EditUI/ImageStrip.h"

#if LUMVUE_IMAGE_STRIP

#include "EditEngines/ImageStripHook.h"
#include "Effects/DeveloperTuning.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/PixelFormat.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/settings.h>
#include <wx/thread.h>
#include <wx/weakref.h>

namespace {

// The picture as the box shows it: 24-bit colour, resampled to the box; a picture of another
// kind than 16-bit channels or grey stays at its own size when it is smaller than the box either way.
wxBitmap BoxPicture(const CDIBPtr& image) {
    const int format = image->GetPixelFormat();
    const bool resampled = format == PF_RGB48 || format == PF_GRAY8 ||
                           (image->GetWidth() >= ImageStrip::kBoxWidth && image->GetHeight() >= ImageStrip::kBoxHeight);
    const CDIBPtr colour = image->GetBitCount() == 24 ? image : ConvertDIBFormat(image, PF_RGB24);
    if (colour.IsNull() || !colour->GetBits() || colour->GetBitCount() != 24) return wxBitmap();
    const int width = colour->GetWidth(), height = colour->GetHeight();
    wxImage picture(width, height, false);
    unsigned char* out = picture.GetData();
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = colour->GetScanLine(colour->MemoryRowOf(y));
        for (int x = 0; x < width; ++x, in += 3, out += 3) out[0] = in[2], out[1] = in[1], out[2] = in[0];
    }
    if (resampled) picture.Rescale(ImageStrip::kBoxWidth, ImageStrip::kBoxHeight, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(picture);
}

}  // namespace

ImageStrip::ImageStrip()
    : wxFrame(nullptr, wxID_ANY, "Image strip", wxPoint(0, 0), wxDefaultSize,
              wxCAPTION | wxCLOSE_BOX | wxSTAY_ON_TOP | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetClientSize(kBoxWidth, kBoxHeight + 3 * kCaptionLineHeight);
    Bind(wxEVT_PAINT, &ImageStrip::OnPaint, this);
}

void ImageStrip::Draw(const CDIBPtr& image, const std::wstring& caption) {
    if (image.IsNull() || !image->GetBits()) return;
    Box box{m_nextX, BoxPicture(image),
            wxString(caption) + wxString::Format("\n%dx%d\n%d BPP", image->GetWidth(), image->GetHeight(), image->GetBitCount())};
    m_nextX += kGap + kBoxWidth;
    // A box drawn again after Reset takes the place of the one there.
    const auto at = std::find_if(m_boxes.begin(), m_boxes.end(), [&](const Box& b) { return b.x == box.x; });
    if (at != m_boxes.end()) *at = std::move(box);
    else m_boxes.push_back(std::move(box));
    const int right = m_boxes.back().x + kBoxWidth;
    if (GetClientSize().x < right) SetClientSize(right, kBoxHeight + 3 * kCaptionLineHeight);
    if (!IsShown()) Show();
    Refresh(false);
    Update();
}

void ImageStrip::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    wxFont font = GetFont();
    font.SetPointSize(std::max(font.GetPointSize() - 1, 6));
    dc.SetFont(font);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxColour(128, 128, 128)));
    for (const Box& box : m_boxes) {
        if (box.picture.IsOk()) dc.DrawBitmap(box.picture, box.x, 0);
        // The box's edge, so that a picture of the background's colour still shows its box.
        dc.DrawRectangle(box.x, 0, kBoxWidth, kBoxHeight);
        // Centred and bottom-aligned in the three caption lines below the box.
        const wxRect caption(box.x, kBoxHeight, kBoxWidth, 3 * kCaptionLineHeight);
        dc.DrawLabel(box.caption, caption, wxALIGN_CENTRE_HORIZONTAL | wxALIGN_BOTTOM);
    }
}

bool InstallImageStrip() {
    if (DeveloperTuningInt(L"EditEngines", L"ImageStrip", 0) != 1) return false;
    // The strip the engines draw into; a closed one is made again by the next image.
    static wxWeakRef<ImageStrip> strip;
    const auto draw = [](const CDIBPtr& image, const std::wstring& caption) {
        if (!strip) strip = new ImageStrip();
        strip->Draw(image, caption);
    };
    ImageStripHook hook;
    hook.draw = [draw](const CDIBPtr& image, const std::wstring& caption) {
        if (wxIsMainThread()) return draw(image, caption);
        // The engine may change its image once it goes on: the strip draws a copy.
        const CDIBPtr copy = GetDIBManager()->CopyDIB(image);
        if (!copy.IsNull() && wxTheApp) wxTheApp->CallAfter([draw, copy, caption] { draw(copy, caption); });
    };
    hook.reset = [] {
        if (wxIsMainThread()) {
            if (strip) strip->Reset();
        } else if (wxTheApp) {
            wxTheApp->CallAfter([] {
                if (strip) strip->Reset();
            });
        }
    };
    SetImageStripHook(std::move(hook));
    return true;
}

#endif
