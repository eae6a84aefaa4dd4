/*
 * Holds the viewer's settings in memory and moves them between the fields and two registry keys
 * under HKEY_CURRENT_USER. One table of names, addresses and sizes drives both Load and Save, so
 * the two directions cannot drift apart. The convert options are a single binary record with its
 * own load and save pair. A constructed object has defaults only; Load then replaces the fields
 * for which a value of the right size is stored. The number helpers at the end turn text into a
 * value and a gamma position into text without depending on the process locale.
 */
#include "GlimvexApp/ViewerSettings.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "Foundation/NumberFormat.h"
#include "GlimvexApp/StartDecision.h"
#include "Registry/Registry.h"
#include "Win/WinError.h"

namespace glimvex {

namespace {

// Ties a value name to the raw memory of one field. The size must equal the size of the field's
// type, since that many bytes are copied in and out without any conversion.
struct StoredField {
    const wchar_t* name;
    void* address;
    DWORD size;
};

// The values of the viewer key, in the order they are read and written.
std::vector<StoredField> ViewerFields(ViewerSettings& s) {
    // The addresses point into the object passed in, so the table is built anew for each call and
    // must not outlive that object. Most entries are four bytes; the two flags GammaEnable and
    // DisableAnim take one, and GammaFactor takes eight as a double.
    return {
        {L"AutoFitWindow", &s.AutoFitWindow, 4},
        {L"ActualSize", &s.ActualSize, 4},
        {L"GammaEnable", &s.GammaEnable, 1},
        {L"GammaFactor", &s.GammaFactor, 8},
        {L"DisableAnim", &s.DisableAnim, 1},
        {L"FullScreen", &s.FullScreen, 4},
        {L"ShowToolbar", &s.ShowToolbar, 4},
        {L"ShowStatus", &s.ShowStatus, 4},
        {L"UseEmbeddedJPEGInRAW", &s.UseEmbeddedJPEGInRAW, 4},
        {L"PViewWndPos", &s.PViewWndPos, 4},
        {L"ViewWndPosX", &s.ViewWndPosX, 4},
        {L"ViewWndPosY", &s.ViewWndPosY, 4},
        {L"ViewWndWidth", &s.ViewWndWidth, 4},
        {L"ViewWndHeight", &s.ViewWndHeight, 4},
        {L"HideCursorInFullScreen", &s.HideCursorInFullScreen, 4},
        {L"AlwaysOnTop", &s.AlwaysOnTop, 4},
        {L"DefaultBkClr", &s.DefaultBkClr, 4},
        {L"CustomColor", &s.CustomColor, 4},
    };
}

// Reads exactly `size` bytes of whatever type into `address`; a missing value, or one of another
// size, leaves the field as it was (a short value would otherwise fill only part of it).
void ReadExact(HKEY key, const wchar_t* name, void* address, DWORD size) {
    // Must be at least as large as the largest size passed in, because the query is told it may
    // write that many bytes. The largest here is ConvertOptions with seven 32-bit integers, 28
    // bytes.
    BYTE buffer[32] = {};
    // Goes in as the room available and comes back as the stored length. For a four-byte field, a
    // stored value of five bytes fails the query, and one of three bytes succeeds but fails the
    // comparison.
    DWORD got = size;
    if (RegQueryValueExW(key, name, nullptr, nullptr, buffer, &got) == ERROR_SUCCESS && got == size)
        std::memcpy(address, buffer, size);
}

constexpr const wchar_t* kConvertOptions = L"ConvertOptions";

}  // namespace

ViewerSettings::ViewerSettings() {
    SetDefaults();
    // SetDefaults does not touch the convert options or the owner window, so they get their first
    // values here, and a later call of SetDefaults keeps them.
    ConvertOptions = SaveAsOptions{};
    OwnerWindow = nullptr;
}

ViewerSettings& ViewerSettings::Instance() {
    // Built with defaults on the first call and shared from then on. Nothing is read from the
    // registry until Load is called.
    static ViewerSettings settings;
    return settings;
}

void ViewerSettings::SetDefaults() {
    AutoFitWindow = 1;
    ActualSize = 0;
    GammaEnable = 0;
    GammaFactor = 1.2;
    DisableAnim = 0;
    FullScreen = 0;
    ShowToolbar = 1;
    ShowStatus = 1;
    UseEmbeddedJPEGInRAW = 1;
    PViewWndPos = 3;
    ViewWndPosX = 0;
    ViewWndPosY = 0;
    ViewWndWidth = 640;
    ViewWndHeight = 480;
    HideCursorInFullScreen = 1;
    AlwaysOnTop = 0;
    DefaultBkClr = 1;
    CustomColor = RGB(0, 0, 0);
    UseSnapvu = 1;
    VerifyFileAssocs = 1;
    // From here to the end the fields are neither in the table nor handled by name in Load and
    // Save, so they start from these values in each run.
    DitherMode8 = 1;
    DitherMode16 = 1;
    AltDitherMode8 = 3;
    AltDitherMode16 = 1;
    ViewRescaleFlag = 0;
    WallpaperOption = 0;
    ReadAhead = true;
    ReadAheadParams = {};
}

// Returns 1 only if both keys could be opened; single values that are missing do not count as a
// failure. Without the viewer key no field is changed. If just the application key is missing, the
// viewer fields have already been read when 0 is returned.
int ViewerSettings::Load(const wchar_t* viewerKey) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, viewerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    for (const StoredField& field : ViewerFields(*this)) ReadExact(key, field.name, field.address, field.size);
    RegCloseKey(key);

    if (RegOpenKeyExW(HKEY_CURRENT_USER, kApplicationKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    ReadExact(key, L"UseSnapvu", &UseSnapvu, 4);
    ReadExact(key, L"VerifyFileAssocs", &VerifyFileAssocs, 4);
    RegCloseKey(key);

    // Fit and actual size are one choice of two; a store that says both or neither means fit.
    if (AutoFitWindow == ActualSize) {
        // This also settles a half-filled store: if only ActualSize = 1 is stored, AutoFitWindow
        // still has its default 1, the two are equal, and fit wins.
        AutoFitWindow = 1;
        ActualSize = 0;
    }
    return 1;
}

int ViewerSettings::Save(const wchar_t* viewerKey) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, viewerKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return 0;
    bool written = true;
    // The &= does not short-circuit, so one refused value does not keep the remaining ones from
    // being written.
    for (const StoredField& field : ViewerFields(*this))
        written &= RegSetValueExW(key, field.name, 0, REG_BINARY, static_cast<const BYTE*>(field.address),
                                  field.size) == ERROR_SUCCESS;
    RegCloseKey(key);

    // Opened, not created: this relies on the application key being there once the viewer key has
    // been created above.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kApplicationKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return 0;
    written &= RegSetValueExW(key, L"UseSnapvu", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&UseSnapvu), 4) ==
               ERROR_SUCCESS;
    written &= RegSetValueExW(key, L"VerifyFileAssocs", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&VerifyFileAssocs),
                              4) == ERROR_SUCCESS;
    RegCloseKey(key);
    // A refused write (a read-only hive) is no success.
    return written ? 1 : 0;
}

int ViewerSettings::LoadConvertOptions(const wchar_t* viewerKey) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, viewerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    // A missing record, or one that is not exactly as long as the structure, leaves the options as
    // they were, and the result is still 1.
    ReadExact(key, kConvertOptions, &ConvertOptions, sizeof ConvertOptions);
    RegCloseKey(key);
    return 1;
}

int ViewerSettings::SaveConvertOptions(const wchar_t* viewerKey) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, viewerKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return 0;
    // Seven little-endian 32-bit integers, as the record lies in memory here.
    const LONG result = RegSetValueExW(key, kConvertOptions, 0, REG_BINARY,
                                       reinterpret_cast<const BYTE*>(&ConvertOptions), sizeof ConvertOptions);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? 1 : 0;
}

bool ViewerSettings::ParseLocaleNumber(const std::wstring& text, double& value) {
    return ParseLocaleNumber(text, GetUserLocale().decimalSeparator, value);
}

// Accepts digits with at most one decimal point or separator; signs, blanks and exponents are
// refused. The value is 0 after a refusal. With the separator ",", "1,20" becomes "1.20" and gives
// 1.2, while "1.2,3" becomes "1.2.3" and is refused.
bool ViewerSettings::ParseLocaleNumber(const std::wstring& text, const std::wstring& separator, double& value) {
    value = 0;
    if (text.empty()) return false;
    std::wstring copy = text.substr(0, 259);
    if (!separator.empty()) {
        // Only the first separator is replaced. A second one stays in the text and fails the digit
        // check, as in "1,2,3", which becomes "1.2,3".
        if (const size_t at = copy.find(separator); at != std::wstring::npos) copy.replace(at, separator.size(), L".");
    }
    // A lone point or separator counts as zero. It has to be caught here, since from_chars finds
    // no number in it.
    if (copy == L".") return true;
    auto digits = [](std::wstring_view run) {
        for (wchar_t c : run)
            if (c < L'0' || c > L'9') return false;
        return true;
    };
    const size_t point = copy.find(L'.');
    if (point == std::wstring::npos ? !digits(copy)
                                    : !digits(std::wstring_view(copy).substr(0, point)) ||
                                          !digits(std::wstring_view(copy).substr(point + 1)))
        return false;
    // Only digits and one point remain: read them without the process locale.
    const std::string ascii(copy.begin(), copy.end());
    double parsed = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
    if (error != std::errc() || end != ascii.data() + ascii.size()) return false;
    value = parsed;
    return true;
}

void ViewerSettings::ReportOptionError(void*, UINT, int) {}

// The position counts hundredths: 105 gives "1", the separator and "05". The padding to two digits
// matters, as without it 105 would read as 1.5.
std::wstring ViewerSettings::FormatGamma(int position, const std::wstring& separator) {
    wchar_t fraction[8];
    std::swprintf(fraction, 8, L"%02d", position % 100);
    return std::to_wstring(position / 100) + separator + fraction;
}

}  // namespace glimvex
