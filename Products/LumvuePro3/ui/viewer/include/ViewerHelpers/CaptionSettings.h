// The header and footer captions the viewer and the slide show draw over the image: the record,
// its registry values, the filling-in of metadata placeholders and the layout of one part.
// Drawing itself is in the ui library (CaptionDrawing.h).
#pragma once

#include <cstdint>
#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "Foundation/IniSettings.h"
#include "Win/WinTypes.h"

class CBrowserOptions;
class CMetadataHandler;

inline constexpr int kCaptionViewer = 0;
inline constexpr int kCaptionSlideShow = 1;
// The application key both callers pass.
inline constexpr const wchar_t* kCaptionKeyPath = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

struct CCaptionPart {
    std::wstring text;
    LOGFONTW font;
    COLORREF color = 0;
    int32_t showBackground = 1;
    COLORREF backColor = 0;
    int32_t horzPos = 1;  // 0 left, 1 centre, 2 right
    int32_t enabled = 0;
};

// What a part takes when the registry has no value: the desktop's menu font and tool-tip colours.
// The ui library installs the toolkit's; without it a plain 9-point sans face, black on cream.
struct CaptionDefaults {
    LOGFONTW font;
    COLORREF color = 0;
    COLORREF backColor = 0;
};
CaptionDefaults BuiltinCaptionDefaults();
void SetCaptionDefaults(const CaptionDefaults& defaults);
CaptionDefaults GetCaptionDefaults();

// Where DrawPart puts one part: `box` (empty when the part is skipped) and the text's rectangle.
struct CaptionLayout {
    bool draw = false;
    RECT box{};
    RECT textRect{};
    int32_t align = 0;  // 0 left, 1 centre, 2 right
};
// `textSize` is the single-line size of the text; it is cut (with an ellipsis) at the image's
// width less 8. A part covering more than a tenth of the image is skipped.
CaptionLayout LayoutCaptionPart(const RECT& image, SIZE textSize, int which, int32_t horzPos);

class CCaptionSettings {
public:
    static constexpr int kHeader = 0;
    static constexpr int kFooter = 1;

    CCaptionSettings();

    // Reads (writes) the fourteen values under HKEY_CURRENT_USER\keyPath for mode 0 (viewer) or
    // 1 (slide show); any other mode fails and changes nothing.
    bool Load(const wchar_t* keyPath, int mode);
    int Save(const wchar_t* keyPath, int mode) const;
    // Fills in the placeholders of both parts for `item` (an empty handle empties the texts).
    // Callers expand a copy, never the stored record.
    int Expand(CMetadataHandler& handler, const DirEntryRefCountPtr& item, const CBrowserOptions& options);

    CCaptionPart& Part(int which) { return which == kFooter ? footer : header; }
    const CCaptionPart& Part(int which) const { return which == kFooter ? footer : header; }

    CCaptionPart header;
    CCaptionPart footer;
};

// The viewer's caption command: with both texts empty the dialog is wanted (true, nothing
// changes); otherwise both parts are switched together (on when neither was, else off) and
// saved with mode 0.
bool ToggleCaptions(CCaptionSettings& settings, const wchar_t* keyPath);
