// The display page of the options dialog: the display gamma, image animation, screen-capture
// tips, wallpaper stretching, the update check, the output date and time formats with a live
// preview, the status bar's date, the standard decoder's EXIF rotation and RAW previews.
#pragma once

#include <string>

#include "OptionsDialogUI/OptionsDlgTemplate.h"
#include "PlugIns/PlugInManager.h"
#include "Win/WinTypes.h"

class CGlobalOptions;
class wxComboBox;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

class COptionsNewDisplayDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 136;
    static constexpr UINT kNameId = 1016;
    static constexpr UINT kPreviewLabelId = 862;
    static constexpr UINT kBadGammaMessage = 1051;
    // Controls.
    static constexpr int kUseGamma = 3267, kGammaEdit = 3268, kGammaSpin = 3269, kNoAnimation = 3270,
                         kScreenCapTips = 3251, kStretchWallpaper = 3253, kAutoUpdate = 3214, kSystemFormats = 3563,
                         kOwnFormats = 3698, kDateFormat = 3438, kTimeFormat = 3689, kPreview = 3703,
                         kStatusbarDate = 3714, kExifRotate = 3727, kRawEmbedded = 22014, kRawDecoded = 22015;
    // Where the two values outside the option groups live.
    static constexpr const wchar_t* kUpdateKey = L"Software\\Vyk Systems\\LM\\Wsrytj Zcc\\02Nqvl3";
    static constexpr const wchar_t* kDecoderKey = kStandardDecoderKey;

    // `global` is the application's own group (the screen-capture tips); null leaves that box at
    // its default and unsaved.
    COptionsNewDisplayDlg(COptions* options, CGlobalOptions* global);
    ~COptionsNewDisplayDlg() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void RestoreDefaults() override;
    int CanLeave() override;
    void AddChangeFlags(int* flags) override;

    // The time the preview shows (the local time when the page was built); tests pin it.
    void SetSampleTime(const SYSTEMTIME& sample);
    const std::wstring& GetDecimalSeparator() const { return m_separator; }
    double GetGammaFromEdit() const;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;

private:
    void UpdatePreview();
    bool IsRadioChecked(int control) const;
    void EnableGamma(bool on);
    void EnableFormats(bool own);
    void ShowGamma(int position);
    void SelectFormat(wxComboBox* box, const std::wstring& format);
    void OnFormatText(wxComboBox* box, std::wstring& member, const wchar_t* letters);
    void OnGammaSpin(wxSpinEvent& event);

    CGlobalOptions* m_global;
    std::wstring m_separator;
    SYSTEMTIME m_sample{};

    // Current and loaded values; check boxes are exchanged by validators.
    int m_useGamma = 0, m_loadedUseGamma = 0;
    double m_loadedGamma = 1.0;
    int m_noAnimation = 0, m_loadedNoAnimation = 0;
    int m_screenCapTips = 1, m_loadedScreenCapTips = 1;
    int m_stretchWallpaper = 1, m_loadedStretchWallpaper = 1;
    int m_autoUpdate = 1;
    int m_ownFormats = 1, m_loadedOwnFormats = 1;
    std::wstring m_dateFormat, m_loadedDateFormat, m_timeFormat, m_loadedTimeFormat;
    int m_statusbarDate = 0, m_loadedStatusbarDate = 0;
    int m_exifRotate = 1, m_loadedExifRotate = 1;
    int m_rawEmbedded = 1, m_loadedRawEmbedded = 1;
    bool m_exifRotateChanged = false, m_rawPreviewChanged = false;

    wxTextCtrl* m_gammaEdit = nullptr;
    wxSpinButton* m_gammaSpin = nullptr;
    wxComboBox* m_dateBox = nullptr;
    wxComboBox* m_timeBox = nullptr;
};
