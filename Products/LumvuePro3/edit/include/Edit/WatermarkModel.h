// The watermark page's rules without its window: where the picture lands, how the colour edits
// correct what is typed, the ten-entry history of pictures (and the registry value it is kept
// in, which is outside data), the "WaterMark" settings document, and loading the picture (a file
// or the built-in logo) as a colour image and, where it has one, an alpha image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Edit/WatermarkHistory.h"
#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

inline constexpr UINT kWatermarkLogoIcon = 26979;
inline constexpr int kWatermarkLogoSide = 128;
// Where a watermark stands before anything placed it.
inline constexpr RECT kDefaultWatermarkRect{0, 0, kWatermarkLogoSide, kWatermarkLogoSide};

// The logo's square side on an image: a fifth of its shorter side when that is more than 128
// pixels (truncated), else 128; 128 without an image.
int WatermarkLogoSide(int imageWidth, int imageHeight);
// The rectangle of the same size centred on the image, rounded half up; a watermark larger than
// the image gets a negative left or top.
RECT CentreWatermark(const RECT& rect, int imageWidth, int imageHeight);
// The thumbnail's size for a picture in a square box of `side`: a picture that fits keeps its
// size, else the longer side becomes `side` and the other follows (truncated, at least 1).
SIZE WatermarkThumbnailSize(int width, int height, int side);

// What a colour edit shows after its text changed to `text`: "0" below 0, "255" above 255,
// nothing when the text stands (an empty edit becomes "0" only when it loses the focus).
std::optional<std::wstring> CorrectedColourText(const std::wstring& text);
// The edit's channel value: its number held to 0..255; 0 for an empty or unreadable text.
int ColourTextValue(const std::wstring& text);

// The watermark page's list of the pictures used lately (Edit/WatermarkHistory.h keeps it), in
// the order they were last added, the logo among them. Two
// pictures of the same name in different folders are two entries (paths are compared exactly),
// and their shown names then carry their folders.
class WatermarkHistory {
public:
    WatermarkHistory() = default;
    explicit WatermarkHistory(std::vector<std::wstring> entries);

    const std::vector<std::wstring>& Entries() const { return m_entries; }
    int Count() const { return int(m_entries.size()); }
    // Makes `file` the newest entry (AddWatermarkToHistory): a full history first loses its
    // oldest picture, never a leading logo. The index selected; -1 for an empty name.
    int Add(const std::wstring& file);
    void Remove(int index);
    int Find(const std::wstring& file) const;
    // The name the list shows: the file's name, with its folder when another entry has the same
    // name.
    std::wstring ShownName(int index) const;

private:
    std::vector<std::wstring> m_entries;
};

// The "WaterMark" document's values. Reading outside text: opacity is held to 1..100, the blend
// mode to the compositor's modes, the flags to 0 or 1, a rectangle that does not scan to its
// default; the logo always uses its alpha channel and no key colour.
struct WatermarkSettings {
    int blendMode = 0;
    int opacity = 100;
    std::wstring fileName;
    int applyTransColour = 0;
    int applyAlphaChannel = 0;
    COLORREF transColour = 0;  // red in the low byte
    RECT rect = kDefaultWatermarkRect;
    int keepAspect = 0;
};
inline constexpr int kWatermarkBlendModes = 16;  // Edit/BlendModeNames.h
std::wstring WriteWatermarkSettings(const WatermarkSettings& settings);
// The document's values over the defaults; the defaults alone when the text does not parse.
WatermarkSettings ReadWatermarkSettings(const std::wstring& text);

// A watermark picture as the page and the batch overlay use it: 24-bit colour and, for a
// picture with transparency, its alpha as a 24-bit grey image.
struct WatermarkPicture {
    enum class Failure { None, NotAFile, CannotOpen, TooLarge, CannotDecode, NoLogo };
    CDIBPtr colour, alpha;
    Failure failure = Failure::None;
};
// Pictures above this many pixels are not decoded: the split doubles them, and a settings
// document from elsewhere may name any file.
inline constexpr int64_t kMaxWatermarkPixels = 64LL * 1024 * 1024;
// The built-in logo (icon 26979 at 128 x 128) or the picture file `path` (only a regular file,
// its size checked before it is decoded, through the image documents' plug-ins).
WatermarkPicture LoadWatermarkPicture(const std::wstring& path);
