// The print dialog's two settings records, their defaults and their values in the registry
// below the print key: the full-page record in "\FullPage", the contact-sheet presets in one
// collection per launch mode, and the dialog's window placement. The print key is the caller's
// (the application key with "\PrintOptions" appended); nothing here reads the application.
//
// The records and the operations are members of CPrintDlgSettings, which the print dialog
// derives from, so that they keep their names as CPrintDlg::FullPageSettingsStruct and so on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/IniSettings.h"
#include "Win/WinTypes.h"

class CPrintDlgSettings {
public:
    // Who opened the dialog; it picks the preset collection and what is loaded.
    enum LaunchMode : int {
        kLaunchGeneral = 0,
        kLaunchFullPage = 1,
        kLaunchContactSheet = 2,
        kLaunchContactSheetOutput = 3,
        kLaunchLayout = 4,
    };

    // The fields both records begin with, in their order. The contact sheet has no initial
    // position and size of its own: it starts from the full page's, which the page settings page
    // takes as in range.
    struct PageSettingsHead {
        float MarginLeft = 1.0f;
        float MarginRight = 1.0f;
        float MarginTop = 1.0f;
        float MarginBottom = 1.0f;
        int16_t netDPI = 0;
        int8_t nPosition = 1;
        int8_t nSize = 6;
        int8_t fMaintainAspect = 1;
        int8_t fGamma = 0;
        float gamma = 1.2f;
        float xSize = 6.0f;
        float ySize = 6.0f;
    };

    // Lengths are inches. Fonts keep their height in points, positive.
    struct FullPageSettingsStruct : PageSettingsHead {
        FullPageSettingsStruct();

        int16_t nThumbsCols = 5;
        int16_t nThumbRows = 5;
        float xThumbSpacing = 0.1f;
        float yThumbSpacing = 0.1f;
        int8_t fUseHeader = 0;
        int8_t fUseFooter = 0;
        int8_t fUseCaption = 0;
        int8_t fInches = 1;
        LOGFONTW fntCaption;
        LOGFONTW fntHeader;
        LOGFONTW fntFooter;
        int32_t HeaderNumLines = 1;
        int32_t FooterNumLines = 1;
        int32_t CaptionNumLines = 1;
        int32_t bHeaderNumLines = 0;
        int32_t bFooterNumLines = 0;
        int32_t bCaptionNumLines = 0;
        int8_t hdrAlign = 1;
        int8_t ftrAlign = 1;
        int8_t capAlign = 1;
        std::wstring LastPrinter;
        // The printer-settings block (PrinterSettingsBlock.h); empty for none. Its length is
        // the vector's.
        std::vector<BYTE> LastDevMode;
        std::wstring strHdrText;
        std::wstring strFtrText;
        std::wstring strCaptionText;
        COLORREF clrHeader = 0;
        COLORREF clrFooter = 0;
        COLORREF clrCaption = 0;
        int8_t fIsAutoRotate = 0;
        int8_t fIsCropToFit = 0;
        std::wstring CustomFormats;
        int32_t nFilter = -1;
        int32_t iLastUsedFormat = -1;
        int32_t iLastUsedLayout = -1;
        int32_t bUseExifPrinting = 0;
    };

    // Lengths are inches for printed sheets and output pixels for sheets written to files.
    struct ContactSheetSettingsStruct : PageSettingsHead {
        ContactSheetSettingsStruct();

        int16_t iThumbColumns = 5;
        int16_t iThumbRows = 5;
        float xThumbSpacing = 0.5f;
        float yThumbSpacing = 0.5f;
        int8_t fUseHeader = 0;
        int8_t fUseFooter = 0;
        int8_t fUseCaption = 0;
        int8_t fInches = 1;
        LOGFONTW fntCaption;
        LOGFONTW fntHeader;
        LOGFONTW fntFooter;
        int32_t HeaderNumLines = 1;
        int32_t FooterNumLines = 1;
        int32_t CaptionNumLines = 1;
        int32_t captionHeight = 0;  // not stored: measured with the captions
        int32_t bHeaderNumLines = 0;
        int32_t bFooterNumLines = 0;
        int32_t bCaptionNumLines = 0;
        int8_t hdrAlign = 1;
        int8_t ftrAlign = 1;
        int8_t capAlign = 1;
        int8_t captionSide = 7;  // not stored: set from capAlign when captions are measured
        std::wstring LastPrinter;
        std::vector<BYTE> LastDevMode;
        std::wstring strHdrText;
        std::wstring strFtrText;
        std::wstring strCaptionText;
        COLORREF clrHeader = 0;
        COLORREF clrFooter = 0;
        COLORREF clrCaption = 0;
        int32_t fUseFrame = 0;
        int32_t fUseFrameSolidColor = 1;
        int32_t fUseBevelEdges = 0;
        int32_t fUseColorEdgeFrame = 0;
        int32_t fUseColorMatte = 0;
        int32_t fUseBkgndSolidColor = 1;
        float xFrameThickness = 0.25f;
        float yFrameThickness = 0.25f;
        int32_t fUseDropShadow = 0;
        int32_t iMaxColumns = 0;
        int32_t iMaxRows = 0;
        SIZE siThumbFrame;
        SIZE siThumbnail;
        COLORREF clrFrame = 0xFFD7D7;
        COLORREF clrDropShadow = 0xBBBBBB;
        COLORREF clrColorMatte = 0xFFAEAE;
        COLORREF clrEdgeFade = 0xCACAFF;
        COLORREF clrBKGND = 0xFFFFFF;
        std::wstring strFrameImageFN;
        std::wstring strBkgndImageFN;
        SIZE siOutputPage{1000, 1000};
        int32_t dwFormatID = 0x0047504A;  // "JPG" in memory order
        int32_t fImageMap = 0;
        int32_t nFilter = -1;
        std::wstring strLastOutputFilePath;
        std::wstring strLastOutputImageMap;
        int32_t bUseExifPrinting = 0;
        std::wstring strPresetName;  // empty: the default preset
    };

    // The dialog's window rectangle in screen pixels and its maximised flag.
    struct WindowPlacementStruct {
        RECT rect{};
        int32_t maximized = 0;
    };

    explicit CPrintDlgSettings(std::wstring printKey = {});

    void SetPrintKey(std::wstring printKey) { m_printKey = std::move(printKey); }
    const std::wstring& PrintKey() const { return m_printKey; }

    // Missing values leave the fields as they are; out-of-range ones are put back in range.
    void LoadFullPageSettings();
    void SaveFullPageSettings() const;
    // The single value the cancel path keeps.
    void SaveCustomFormats() const;

    // 0; or ERROR_INVALID_NAME for a preset name that is no key name (a "\", or nothing but
    // spaces), which the caller shows as kPresetNameMessage and which changes nothing. Saving
    // without a name and not as the default writes nothing and answers 0.
    LONG LoadContactSheetPreset(ContactSheetSettingsStruct& settings) const;
    LONG SaveContactSheetPreset(const ContactSheetSettingsStruct& settings, bool asDefault) const;
    // The preset's key below the print key ("\Presets\PrintContactSheet\Default", ...); empty
    // when saving writes nothing or the name is refused.
    std::wstring PresetKeyPath(const std::wstring& presetName, bool asDefault) const;
    // The collection the launch mode's presets are subkeys of, below the print key.
    std::wstring PresetFolderPath() const;

    // `DlgPosSize` and `bIsMaximized` under HKEY_CURRENT_USER\keyPath. Reading leaves what is
    // missing or of another size as it is and answers whether the rectangle was stored (the
    // dialog takes the work area when not, and fits it to the screen).
    static bool LoadWindowPlacement(const std::wstring& keyPath, WindowPlacementStruct& placement);
    static void SaveWindowPlacement(const std::wstring& keyPath, const WindowPlacementStruct& placement);
    // The placement key of a launch mode: the print key, or its "\OutputContactSheet".
    std::wstring WindowPlacementKey() const;

    int m_nLaunchMode = kLaunchGeneral;
    FullPageSettingsStruct m_fullPageSettings;
    ContactSheetSettingsStruct m_contactSheetSettings;

private:
    std::wstring m_printKey;
};

// The message shown for a refused preset name (a file name's rules).
inline constexpr UINT kPresetNameMessage = 101;
// A preset name is one key name: no "\\" and not only blanks.
bool IsPresetKeyName(const std::wstring& name);
// The face name of the records' default font.
inline constexpr UINT kDefaultPrintFontFaceString = 13302;

// The default font of the records' three text styles: 12 points, normal weight, a roman
// family, the face of string 13302 cut to 31 characters.
LOGFONTW DefaultPrintFont();

// Fits a stored placement to the screen: the minimum size at (0, 0) when its right edge lies
// past `virtualRight`, its left or top is negative or it is smaller than `minimum`; then cut to
// the work area's width and height, keeping its left and top.
RECT FitPrintDialogRect(RECT rect, LONG virtualRight, const RECT& workArea, SIZE minimum);
