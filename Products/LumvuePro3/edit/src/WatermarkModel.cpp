/*
 * Loads watermark pictures, places and sizes them, and keeps their settings and history for the
 * page. A picture comes from the built-in logo's icon or from a file that passes type and size
 * checks; 32-bit sources are split into colour and alpha images, others give colour alone.
 * Settings travel as a command text whose numbers are clamped on reading. The history class wraps
 * the shared list functions and adds names that tell equal file names apart.
 */
#include "Edit/WatermarkModel.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <system_error>

#include "Controls/AlphaBitmapHelper.h"
#include "Develop/CommandListDocument.h"
#include "Foundation/DibSection.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/DIBManager.h"
#include "Win/TextCodec.h"

namespace {

// The decoders' pixel formats a picture arrives in.
constexpr int kFormatRgbAlpha = 296;
constexpr int kFormatRgb = 40;

// Gives a null image for a null input or when there is no DIB manager, so callers need test just
// the result.
CDIBPtr CopyOf(const CDIBPtr& image) {
    CDIBManagerPtr manager = GetDIBManager();
    return manager && !image.IsNull() ? manager->CopyDIB(image) : CDIBPtr();
}

// A bottom-up 32-bit section with the picture's rows, for the alpha helper, which splits
// sections; null when it cannot be made.
HBITMAP SectionOf(const CDIBPtr& image) {
    // The image must hold 4 bytes per pixel, because that many are copied from each row. The
    // caller owns the section and deletes it.
    const int width = image->GetWidth(), height = image->GetHeight();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A positive height makes the section bottom-up, hence the flipped row below: with height 3,
    // picture row 0 lands in section row 2.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(&info, &bits);
    if (!section) return nullptr;
    // Rows of 4-byte pixels are already aligned to 4 bytes, so the section has no padding to allow
    // for.
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(bits) + size_t(height - 1 - y) * stride,
                    image->GetBits() + size_t(image->MemoryRowOf(y)) * image->GetBytesPerLine(), stride);
    return section;
}

// 64-bit arguments keep the product from overflowing: 100000 x 100000 is beyond an int. An empty
// or negative size is refused the same way.
bool TooLarge(int64_t width, int64_t height) {
    return width <= 0 || height <= 0 || width * height > kMaxWatermarkPixels;
}

// Splits a section into the picture's colour and alpha images.
bool Split(HBITMAP section, WatermarkPicture& picture) {
    // The helper lives only for this call, so its two images are copied before it goes. The
    // section stays the caller's to delete.
    CAlphaBitmapHelper helper;
    if (!section || !helper.SetFromBitmap(section, 0, 0, 0, 0)) return false;
    picture.colour = CopyOf(helper.GetColorImage());
    picture.alpha = CopyOf(helper.GetAlphaImage());
    // Colour alone decides success; alpha may be null, and may be set even when this answers
    // false.
    return !picture.colour.IsNull();
}

WatermarkPicture::Failure LoadFile(const std::wstring& path, WatermarkPicture& picture) {
    using Failure = WatermarkPicture::Failure;
    // A pipe or a device would block the thread; a folder opens nothing. Paths are UTF-8 bytes
    // here, whatever the process's locale.
    std::error_code error;
    // The overload with an error code reports a missing or unreadable path as false instead of
    // throwing.
    if (path.empty() || !std::filesystem::is_regular_file(std::filesystem::path(win::WideToUtf8(path)), error))
        return Failure::NotAFile;
    Image image(path.c_str());
    if (!image.CanOpen()) return Failure::CannotOpen;
    // Checked on the file's stated size before decoding, so an oversized picture costs no decode.
    if (TooLarge(image.GetFileWidth(-1), image.GetFileHeight(-1))) return Failure::TooLarge;
    ImageLoadOptions options;
    options.bitsPerPixel = 32;  // so that an alpha channel survives
    options.decoderOption4 = 1;
    if (!image.Decode(options)) return Failure::CannotDecode;
    CDIBPtr decoded = image.GetPageDIB();
    image.Reset(true);
    if (decoded.IsNull()) return Failure::CannotDecode;
    // The decoder may deliver more than its header said.
    if (TooLarge(decoded->GetWidth(), decoded->GetHeight())) return Failure::TooLarge;
    if (decoded->GetPixelFormat() == kFormatRgbAlpha) {
        HBITMAP section = SectionOf(decoded);
        const bool split = Split(section, picture);
        // Deleted whether or not the split worked, since the picture holds copies.
        if (section) DeleteObject(section);
        return split ? Failure::None : Failure::CannotDecode;
    }
    // Pictures without an alpha channel end up in one format and leave picture.alpha null. A null
    // from a failed conversion passes through CopyOf and is reported below.
    if (decoded->GetPixelFormat() != kFormatRgb) decoded = ConvertDIBFormat(decoded, kFormatRgb);
    picture.colour = CopyOf(decoded);
    return picture.colour.IsNull() ? Failure::CannotDecode : Failure::None;
}

}  // namespace

// A fifth of the shorter side, but at least kWatermarkLogoSide: a 4000 x 3000 image gives 600 if
// that minimum is smaller. An unknown image size gives the minimum.
int WatermarkLogoSide(int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0) return kWatermarkLogoSide;
    const double side = 0.2 * std::min(imageWidth, imageHeight);
    return side > kWatermarkLogoSide ? int(side) : kWatermarkLogoSide;
}

// Uses only the rectangle's size, not its position. Half pixels round up: a width of 50 in an
// image of 101 gives 25.5, so left is 26.
RECT CentreWatermark(const RECT& rect, int imageWidth, int imageHeight) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const int left = int((imageWidth - width) * 0.5 + 0.5), top = int((imageHeight - height) * 0.5 + 0.5);
    return {left, top, left + width, top + height};
}

// Shrinks to fit a square of the given side and never enlarges: 400 x 100 with side 64 becomes 64
// x 16.
SIZE WatermarkThumbnailSize(int width, int height, int side) {
    if (width <= 0 || height <= 0 || side <= 0) return {0, 0};
    double w = width, h = height;
    if (height > width && height > side) {
        w = w * side / height, h = side;
    } else if (width > side) {
        h = h * side / width, w = side;
    }
    // A very thin picture would truncate to 0, as 1000 x 1 does at side 64, so each side is held
    // to at least 1.
    return {std::max<LONG>(1, LONG(w)), std::max<LONG>(1, LONG(h))};
}

// Answers the text to put in the field, or nothing when it may stay: "300" gives "255" and "-5"
// gives "0". An empty field is left alone, and text that is no number counts as 0 and stays too.
std::optional<std::wstring> CorrectedColourText(const std::wstring& text) {
    if (text.empty()) return std::nullopt;
    const long value = std::wcstol(text.c_str(), nullptr, 10);
    if (value < 0) return L"0";
    if (value > 255) return L"255";
    return std::nullopt;
}

int ColourTextValue(const std::wstring& text) {
    // Empty text reads as 0, and a number too long for a long saturates in wcstol before the
    // clamp.
    return int(std::clamp(std::wcstol(text.c_str(), nullptr, 10), 0L, 255L));
}

WatermarkHistory::WatermarkHistory(std::vector<std::wstring> entries) : m_entries(std::move(entries)) {
    // An overlong list loses entries from its end.
    if (m_entries.size() > kWatermarkHistoryMax) m_entries.resize(kWatermarkHistoryMax);
}

int WatermarkHistory::Find(const std::wstring& file) const {
    const auto at = std::find(m_entries.begin(), m_entries.end(), file);
    return at == m_entries.end() ? -1 : int(at - m_entries.begin());
}

// Returns the entry's new index. Adding can move or drop other entries, so indices taken earlier
// must be looked up again.
int WatermarkHistory::Add(const std::wstring& file) { return AddWatermarkToHistory(m_entries, file); }

void WatermarkHistory::Remove(int index) {
    if (index >= 0 && index < Count()) m_entries.erase(m_entries.begin() + index);
}

// Adds the folder when another entry shares the file name: with "/a/logo.png" and "/b/logo.png"
// listed, the first shows as "logo.png (/a)".
std::wstring WatermarkHistory::ShownName(int index) const {
    if (index < 0 || index >= Count()) return {};
    const std::wstring& entry = m_entries[size_t(index)];
    const std::wstring name = WatermarkDisplayName(entry);
    const bool shared = std::any_of(m_entries.begin(), m_entries.end(),
                                    [&](const std::wstring& other) { return other != entry && WatermarkDisplayName(other) == name; });
    // When the name is the whole entry there is no slash, and the length computed below would wrap
    // below zero.
    if (!shared || name == entry) return name;
    return name + L" (" + entry.substr(0, entry.size() - name.size() - 1) + L")";
}

std::wstring WriteWatermarkSettings(const WatermarkSettings& s) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"WaterMark");
    doc.SetInt(L"BlendMode", s.blendMode);
    doc.SetInt(L"Opacity", s.opacity);
    doc.SetString(L"Filename", s.fileName.c_str());
    doc.SetInt(L"ApplyTransColor", s.applyTransColour);
    doc.SetInt(L"ApplyAlphaChannel", s.applyAlphaChannel);
    doc.SetInt(L"TransColor", int(s.transColour));
    // Four ints of up to 11 characters, three commas and the NUL take 48 at most.
    wchar_t rect[64];
    std::swprintf(rect, 64, L"%d,%d,%d,%d", int(s.rect.left), int(s.rect.top), int(s.rect.right), int(s.rect.bottom));
    doc.SetString(L"Rect", rect);
    doc.SetInt(L"MaintainAspectRatio", s.keepAspect);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

WatermarkSettings ReadWatermarkSettings(const std::wstring& text) {
    WatermarkSettings s;
    CEITCCXMLParser doc;
    // A text that cannot be read gives the default settings.
    if (!doc.Parse(text.c_str()) || !doc.GetCommand()) return s;
    auto number = [&](const wchar_t* name, int fallback) {
        int value = fallback;
        doc.GetInt(name, value);
        return value;
    };
    auto flag = [&](const wchar_t* name) { return number(name, 0) != 0 ? 1 : 0; };
    s.blendMode = std::clamp(number(L"BlendMode", 0), 0, kWatermarkBlendModes - 1);
    // A missing opacity means 100, while a stored 0 is raised to 1.
    s.opacity = std::clamp(number(L"Opacity", 100), 1, 100);
    s.transColour = COLORREF(number(L"TransColor", 0)) & 0x00FFFFFF;
    s.applyTransColour = flag(L"ApplyTransColor");
    s.applyAlphaChannel = flag(L"ApplyAlphaChannel");
    s.keepAspect = flag(L"MaintainAspectRatio");
    wchar_t name[520] = {};
    if (doc.GetString(L"Filename", name, 520)) s.fileName = name;
    // The built-in logo is always blended by its own alpha channel, whatever the text says. This
    // must come after both flags and the file name are read.
    if (s.fileName == kBuiltInWatermark) s.applyAlphaChannel = 1, s.applyTransColour = 0;
    wchar_t rect[260] = {};
    int l = 0, t = 0, r = 0, b = 0;
    // A rectangle is all four numbers with a size, or the default.
    if (doc.GetString(L"Rect", rect, 260) && std::swscanf(rect, L"%d,%d,%d,%d", &l, &t, &r, &b) == 4 && r > l && b > t)
        s.rect = {l, t, r, b};
    return s;
}

WatermarkPicture LoadWatermarkPicture(const std::wstring& path) {
    WatermarkPicture picture;
    if (path == kBuiltInWatermark) {
        CAlphaBitmapHelper helper;
        HBITMAP bitmap = helper.LoadIconBitmap(nullptr, kWatermarkLogoIcon, kWatermarkLogoSide, kWatermarkLogoSide, false);
        // Split also refuses a null bitmap; either way the failure is NoLogo.
        const bool split = bitmap && Split(bitmap, picture);
        if (bitmap) DeleteObject(bitmap);
        picture.failure = split ? WatermarkPicture::Failure::None : WatermarkPicture::Failure::NoLogo;
    } else {
        picture.failure = LoadFile(path, picture);
    }
    // A failed load can leave one image set, so both are released: a picture that reports a
    // failure carries no images.
    if (picture.failure != WatermarkPicture::Failure::None) picture.colour.Release(), picture.alpha.Release();
    return picture;
}
