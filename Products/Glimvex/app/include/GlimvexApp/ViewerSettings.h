// The fast viewer's one settings object: what it keeps in the viewer key (REG_BINARY values of
// their exact sizes) and in the application key ("UseSnapvu", "VerifyFileAssocs"), the fields that
// live only while the program runs, and the lock that keeps the options dialog single.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "ImageDocument/Image.h"  // SaveAs.h holds images it does not declare
#include "ImageSaving/SaveAs.h"
#include "Win/WinTypes.h"

namespace glimvex {

// Posted to the owner of the options dialog after it was confirmed: the viewer applies the options.
inline constexpr UINT kOptionsChangedMessage = 0x0400 + 103;
// The viewer's background when the settings ask for the default colour: the colour scheme's viewer
// colour.
inline constexpr COLORREF kDefaultViewerBackColor = RGB(28, 28, 28);

class ViewerSettings {
public:
    ViewerSettings();
    ViewerSettings(const ViewerSettings&) = delete;
    ViewerSettings& operator=(const ViewerSettings&) = delete;

    // The process-wide object.
    static ViewerSettings& Instance();

    void SetDefaults();
    // 1 when the viewer key and the application key were both opened (read), else 0. A missing
    // value, or one shorter or longer than its field, leaves the field as it was.
    int Load(const wchar_t* viewerKey);
    // 1 when both keys were written, else 0.
    int Save(const wchar_t* viewerKey);
    // "ConvertOptions", 28 bytes; a value of another size is ignored. 1 when the key opened.
    int LoadConvertOptions(const wchar_t* viewerKey);
    int SaveConvertOptions(const wchar_t* viewerKey);

    COLORREF GetBackgroundColor() const { return DefaultBkClr ? kDefaultViewerBackColor : CustomColor; }

    // The gamma text of the options dialog, with the user's decimal separator: true with the value,
    // false for an empty text, a sign, a second point or any other character. Read in the C locale.
    static bool ParseLocaleNumber(const std::wstring& text, double& value);
    static bool ParseLocaleNumber(const std::wstring& text, const std::wstring& separator, double& value);
    // "%0d%s%02d" of an up-down position (120 -> "1.20").
    static std::wstring FormatGamma(int position, const std::wstring& separator);

    // The options dialog, modal over `owner` (a toolkit window); `owner` receives
    // kOptionsChangedMessage when it is confirmed. While one is open, a second call only stores
    // the owner. Returns 1. (Built by the viewer's window library.)
    int ShowOptionsDialog(void* owner, bool notify);
    // The options dialog's report of a wrong gamma (string 4145, 40117 or 40118): it shows nothing,
    // as the dialog stays open with the corrected text.
    static void ReportOptionError(void* window, UINT stringId, int flag);

    // Stored in the viewer key, in this order.
    int32_t AutoFitWindow;
    int32_t ActualSize;
    BYTE GammaEnable;
    double GammaFactor;
    BYTE DisableAnim;
    int32_t FullScreen;
    int32_t ShowToolbar;
    int32_t ShowStatus;
    int32_t UseEmbeddedJPEGInRAW;
    int32_t PViewWndPos;
    int32_t ViewWndPosX;
    int32_t ViewWndPosY;
    int32_t ViewWndWidth;
    int32_t ViewWndHeight;
    int32_t HideCursorInFullScreen;
    int32_t AlwaysOnTop;
    int32_t DefaultBkClr;
    COLORREF CustomColor;
    // Stored in the application key, shared with the main program.
    DWORD UseSnapvu;
    DWORD VerifyFileAssocs;
    // "ConvertOptions" of the viewer key.
    SaveAsOptions ConvertOptions;

    // Never stored.
    int DitherMode8;
    int DitherMode16;
    int AltDitherMode8;
    int AltDitherMode16;
    int ViewRescaleFlag;
    int WallpaperOption;
    bool ReadAhead;
    struct ReadAheadParameters {
        bool enabled = true;
        int mode1 = 0;
        int mode2 = 0;
    } ReadAheadParams;
    void* OwnerWindow;

    // Guards OwnerWindow and the dialog flag.
    std::mutex lock;
    bool dialogOpen = false;
};

}  // namespace glimvex
