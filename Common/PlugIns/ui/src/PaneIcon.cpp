/*
 * Turns the PNG bytes a plug-in returns for a pane into a square icon of 16 or 32 pixels. The
 * bytes pass a header check, then the decoder, then scaling where the size differs. A failed
 * request, check, decode or conversion falls through to the icon of the plug-in's file.
 */
#include "PlugInsUI/PaneIcon.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "FoundationUI/SystemUI.h"
#include "PlugIns/PaneExtensions.h"
#include "Win/ByteCursor.h"

namespace {

// The PNG's size from its header, checked before any pixel is decoded: the bytes are the plug-in's.
bool SmallPng(const std::vector<uint8_t>& png) {
    win::ByteCursor in(png.data(), png.size(), win::ByteOrder::Big);
    // The reads follow the header's order, big-endian. A read past the end yields an empty value,
    // which the test below rejects, so a cut-off header stops here.
    const auto signature = in.u64();
    const auto length = in.u32();
    const auto type = in.u32();
    const auto width = in.u32();
    const auto height = in.u32();
    return signature && *signature == 0x89504E470D0A1A0AULL && length && *length == 13 && type &&
           *type == 0x49484452 && width && height && *width > 0 && *height > 0 && *width <= 256 && *height <= 256;
}

}  // namespace

wxIcon GetPaneIcon(const CPaneInfo& pane, bool large) {
    const int side = large ? 32 : 16;
    std::vector<uint8_t> png;
    if (pane.GetPlugIn()->GetIcon(pane.GetIconIndex(), side, png) == 0 && SmallPng(png)) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        wxMemoryInputStream in(png.data(), png.size());
        wxImage image;
        if (image.LoadFile(in, wxBITMAP_TYPE_PNG) && image.IsOk()) {
            if (image.GetWidth() != side || image.GetHeight() != side) image.Rescale(side, side, wxIMAGE_QUALITY_HIGH);
            wxIcon icon;
            icon.CopyFromBitmap(wxBitmap(image));
            if (icon.IsOk()) return icon;
        }
    }
    return ExtractFileIcon(pane.GetPlugInPath().c_str(), 0, large);
}
