// The exposure warnings' thresholds: a check box and a slider for the dark marks and for the
// bright ones, each with a swatch of its threshold's grey. Every change goes to the window that
// opened it at once, by a direct call on `IExposureThresholdsSink` (the boxes as commands 2093 and
// 2095, the sliders as message 1082 with both thresholds), so the marks follow while the dialog is
// open; the caller reads the thresholds after OK.
#pragma once

#include <wx/dialog.h>

class wxCheckBox;
class wxPanel;
class wxStaticText;
class CFancySlider;
class CControlEvent;
class ResourceModule;

inline constexpr int kExposureThresholdDialog = 207;
inline constexpr int kDarkThresholdSlider = 3683, kBrightThresholdSlider = 3680, kDarkWarningBox = 3479,
                     kBrightWarningBox = 3728, kDarkSwatch = 3685, kBrightSwatch = 3686, kDarkLabel = 10394,
                     kBrightLabel = 10395;
inline constexpr int kDarkThresholdMin = 1, kDarkThresholdMax = 128, kBrightThresholdMin = 128, kBrightThresholdMax = 254;
// The sliders' captions.
inline constexpr unsigned kDarkThresholdCaption = 66, kBrightThresholdCaption = 67;
// The message of a slider change (WM_USER + 58) and the commands of the two boxes.
inline constexpr int kExposureThresholdsMessage = 0x400 + 58;
inline constexpr int kUnderExposureWarningCommand = 2093, kOverExposureWarningCommand = 2095;

// What the window that opens the dialog hears from it, at once and on its own thread.
class IExposureThresholdsSink {
public:
    // A box was toggled: command 2093 (dark) or 2095 (bright) switches that warning.
    virtual void OnExposureWarningCommand(int command) = 0;
    // Message 1082: a slider moved; both thresholds as they now stand.
    virtual void OnExposureThresholds(int dark, int bright) = 0;

protected:
    virtual ~IExposureThresholdsSink() = default;
};

class CExposureWarningThresholdDlg : public wxDialog {
public:
    // The slider pictures come from `resources` (null: the program's bundle); `sink` (may be null)
    // hears every change.
    CExposureWarningThresholdDlg(wxWindow* parent, IExposureThresholdsSink* sink,
                                 const ResourceModule* resources = nullptr);

    void SetDarkThreshold(int value);
    void SetBrightThreshold(int value);
    void SetDarkWarning(bool on);
    void SetBrightWarning(bool on);
    int GetDarkThreshold() const { return m_dark; }
    int GetBrightThreshold() const { return m_bright; }

    CFancySlider* DarkSlider() const { return m_darkSlider; }
    CFancySlider* BrightSlider() const { return m_brightSlider; }
    wxCheckBox* DarkBox() const { return m_darkBox; }
    wxCheckBox* BrightBox() const { return m_brightBox; }
    wxWindow* DarkSwatch() const;
    wxWindow* BrightSwatch() const;
    // The colour a swatch shows: its threshold's grey, or none (invalid) while its box is clear.
    wxColour SwatchColour(bool bright) const;

private:
    void Enable(bool bright, bool on);
    void OnBox(bool bright);
    void OnSliderChanged(CControlEvent& event);
    void PaintSwatch(wxWindow* swatch, bool bright);

    IExposureThresholdsSink* m_sink;
    int m_dark = 9, m_bright = 239;
    bool m_darkOn = false, m_brightOn = false;
    CFancySlider* m_darkSlider = nullptr;
    CFancySlider* m_brightSlider = nullptr;
    wxCheckBox* m_darkBox = nullptr;
    wxCheckBox* m_brightBox = nullptr;
    wxPanel* m_darkSwatch = nullptr;
    wxPanel* m_brightSwatch = nullptr;
    wxStaticText* m_darkLabel = nullptr;
    wxStaticText* m_brightLabel = nullptr;
};
