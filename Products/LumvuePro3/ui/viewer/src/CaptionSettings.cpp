/*
 * Loads, saves, expands and places the header and footer captions. Registry names are built from a
 * mode prefix, the part and the field, and Load and Save must agree on names and types. The
 * defaults are one shared record behind a mutex; it is copied into each new settings object and
 * again by Load, which then lays the stored values over it. LayoutCaptionPart only computes
 * rectangles, and ToggleCaptions changes the enabled flags and saves them.
 */
#include "ViewerHelpers/CaptionSettings.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "Data/MetadataUtility.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/StoredLogFont.h"
#include "Options/BrowserOptions.h"

namespace {

// The whole record is copied under the lock, so a reader cannot get the font of one setting with
// the colours of another.
std::mutex g_defaultsLock;
CaptionDefaults g_defaults = BuiltinCaptionDefaults();

// Null for any other mode; Load and Save test for it before they touch anything.
const wchar_t* Prefix(int mode) {
    return mode == kCaptionViewer ? L"ViewerCaption" : mode == kCaptionSlideShow ? L"SlideShowCaption" : nullptr;
}

// Slide show, footer and "Text" give "SlideShowCaptionFooterText". Changing a piece orphans the
// values already stored.
std::wstring Name(const wchar_t* prefix, int which, const wchar_t* field) {
    return std::wstring(prefix) + (which == CCaptionSettings::kFooter ? L"Footer" : L"Header") + field;
}

// Worked out in 64 bits so that large rectangles do not overflow. An inverted rectangle counts as
// 0; two negative sides would otherwise multiply to a positive area.
int64_t Area(const RECT& r) {
    const int64_t w = int64_t(r.right) - r.left, h = int64_t(r.bottom) - r.top;
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

CaptionDefaults BuiltinCaptionDefaults() {
    CaptionDefaults defaults;
    // A negative height asks for the character height rather than the cell height: 9 * 96 / 72 =
    // 12 pixels.
    defaults.font.lfHeight = -12;  // 9 points at 96 dpi
    defaults.font.lfWeight = 400;
    std::wcscpy(defaults.font.lfFaceName, L"Sans");
    defaults.color = RGB(0, 0, 0);
    defaults.backColor = RGB(255, 255, 225);
    return defaults;
}

void SetCaptionDefaults(const CaptionDefaults& defaults) {
    std::lock_guard lock(g_defaultsLock);
    g_defaults = defaults;
}

CaptionDefaults GetCaptionDefaults() {
    std::lock_guard lock(g_defaultsLock);
    return g_defaults;
}

CCaptionSettings::CCaptionSettings() {
    const CaptionDefaults defaults = GetCaptionDefaults();
    for (CCaptionPart* part : {&header, &footer}) {
        part->font = defaults.font;
        part->color = defaults.color;
        part->backColor = defaults.backColor;
    }
}

// Fails only for an unknown mode. If the key does not open, both parts hold the defaults and the
// result is still true.
bool CCaptionSettings::Load(const wchar_t* keyPath, int mode) {
    const wchar_t* prefix = Prefix(mode);
    if (!prefix) return false;
    const CaptionDefaults defaults = GetCaptionDefaults();
    RegistryKey key;
    const bool open = key.Open(HKEY_CURRENT_USER, keyPath) == 0;
    for (int which : {kHeader, kFooter}) {
        CCaptionPart& part = Part(which);
        // Reset first, so that nothing from an earlier Load, perhaps of the other mode, survives
        // where a value is missing.
        part = CCaptionPart{};
        part.font = defaults.font;
        part.color = defaults.color;
        part.backColor = defaults.backColor;
        if (!open) continue;
        key.QueryStringValue(Name(prefix, which, L"Text").c_str(), part.text);
        // Only a value of exactly the record's size is a font; anything else is the menu font.
        DWORD size = 0;
        std::unique_ptr<BYTE[]> bytes(key.QueryValueAlloc(Name(prefix, which, L"Font").c_str(), &size));
        if (bytes && size == sizeof(StoredLogFont)) {
            // Copied out of the byte buffer rather than read through a cast pointer, which would
            // break the aliasing rules.
            StoredLogFont stored;
            std::memcpy(&stored, bytes.get(), sizeof stored);
            part.font = ToLogFont(stored);
        }
        part.color = key.GetDWORD(Name(prefix, which, L"Color").c_str(), part.color);
        // The fallbacks 1, 1 and 0 here and below repeat CCaptionPart's initialisers; change them
        // together.
        part.showBackground = int32_t(key.GetDWORD(Name(prefix, which, L"ShowBackground").c_str(), 1));
        part.backColor = key.GetDWORD(Name(prefix, which, L"BackColor").c_str(), part.backColor);
        part.horzPos = int32_t(key.GetDWORD(Name(prefix, which, L"HorzPos").c_str(), 1));
        part.enabled = int32_t(key.GetDWORD(Name(prefix, which, L"Enabled").c_str(), 0));
    }
    return true;
}

// Returns 0 only for an unknown mode. A key that does not open gives 1 with nothing written.
int CCaptionSettings::Save(const wchar_t* keyPath, int mode) const {
    const wchar_t* prefix = Prefix(mode);
    if (!prefix) return 0;
    RegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, keyPath) != 0) return 1;
    for (int which : {kHeader, kFooter}) {
        const CCaptionPart& part = Part(which);
        key.SetString(Name(prefix, which, L"Text").c_str(), part.text.c_str());
        // Written as a StoredLogFont because Load takes a font only at exactly that size.
        const StoredLogFont stored = ToStoredLogFont(part.font);
        key.SetBinary(Name(prefix, which, L"Font").c_str(), &stored, sizeof stored);
        key.SetDWORD(Name(prefix, which, L"Color").c_str(), part.color);
        key.SetDWORD(Name(prefix, which, L"ShowBackground").c_str(), DWORD(part.showBackground));
        key.SetDWORD(Name(prefix, which, L"BackColor").c_str(), part.backColor);
        key.SetDWORD(Name(prefix, which, L"HorzPos").c_str(), DWORD(part.horzPos));
        key.SetDWORD(Name(prefix, which, L"Enabled").c_str(), DWORD(part.enabled));
    }
    return 1;
}

int CCaptionSettings::Expand(CMetadataHandler& handler, const DirEntryRefCountPtr& item,
                             const CBrowserOptions& options) {
    for (CCaptionPart* part : {&header, &footer}) {
        // A part that is off keeps its template text unexpanded.
        if (!part->enabled || part->text.empty()) continue;
        // Expanded into a separate string, since the template is read by the same call. It stays
        // empty for a null item, so no raw placeholders are shown.
        std::wstring out;
        if (!item.IsNull())
            CMetadataUtility::ExpandMetadataTemplate(handler, part->text, out, item, nullptr, false,
                                                     options.m_outputCustomFormatSelected != 0,
                                                     options.GetOutputCustomDateFormat(),
                                                     options.GetOutputCustomTimeFormat());
        part->text = std::move(out);
    }
    return 1;
}

// Example: a 1000 by 800 image at the origin and a right-aligned footer text of 192 by 12. The box
// is 200 by 20 at (0, 780), the free space of 800 moves it to 800..1000, and the text gets (804,
// 784) to (996, 796).
CaptionLayout LayoutCaptionPart(const RECT& image, SIZE textSize, int which, int32_t horzPos) {
    CaptionLayout layout;
    const int64_t innerWidth = std::max<int64_t>(0, int64_t(image.right) - image.left - 8);
    // The 8 is the 4-pixel margin on both sides that textRect takes off again. innerWidth is never
    // below 0, as std::clamp needs its bounds in order.
    const int64_t width = std::clamp<int64_t>(textSize.cx, 0, innerWidth) + 8;
    const int64_t height = std::max<LONG>(textSize.cy, 0) + 8;
    RECT box{image.left, image.top, LONG(image.left + width), LONG(image.top + height)};
    if (which == CCaptionSettings::kFooter) {
        box.top = LONG(image.bottom - height);
        box.bottom = image.bottom;
    }
    // Any other position counts as left.
    layout.align = horzPos == 1 || horzPos == 2 ? horzPos : 0;
    const LONG space = image.right - box.right;
    const LONG shift = layout.align == 1 ? space / 2 : layout.align == 2 ? space : 0;
    box.left += shift;
    box.right += shift;
    const int64_t imageArea = Area(image);
    // The zero test comes first to avoid dividing by it. A 500 by 20 box on a 500 by 150 image
    // covers 0.13 and is skipped; the result then has `align` set but empty rectangles.
    if (imageArea == 0 || double(Area(box)) / double(imageArea) > 0.1) return layout;
    layout.draw = true;
    layout.box = box;
    layout.textRect = {box.left + 4, box.top + 4, box.right - 4, box.bottom - 4};
    return layout;
}

bool ToggleCaptions(CCaptionSettings& settings, const wchar_t* keyPath) {
    if (settings.header.text.empty() && settings.footer.text.empty()) return true;
    // One part being on is enough to switch both off: header on and footer off becomes both off,
    // and the next call turns both on.
    const int32_t on = settings.header.enabled || settings.footer.enabled ? 0 : 1;
    settings.header.enabled = on;
    settings.footer.enabled = on;
    settings.Save(keyPath, kCaptionViewer);
    return false;
}
