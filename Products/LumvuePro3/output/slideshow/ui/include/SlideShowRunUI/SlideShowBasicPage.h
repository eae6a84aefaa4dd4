// The settings dialog's basic page: the delay, the transitions, the slide layout ("Theme"), the
// colour effect ("Effect") and the background colour, with a live preview: a small show of the
// two sample pictures on the same engine as the show to come, inside the page. The page keeps
// its values without a window, so that a show can run from them without the dialog.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SlideShow/SlideShowItem.h"
#include "Win/WinTypes.h"

class CColorBtn;
class CSlideShow;
class CSlideShowOptions;
class CSlideShowItem;
class wxButton;
class wxChoice;
class wxListCtrl;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

class CSlideShowBasicPage {
public:
    static constexpr int kTemplate = 115;
    static constexpr int kTransitionList = 3081, kThemeBox = 10430, kThemeLabel = 21616, kEffectBox = 21537,
                         kEffectLabel = 21618, kPreviewFrame = 3092, kColorButton = 3083, kSelectNoneButton = 3287,
                         kSelectAllButton = 3288, kDelayBox = 3278, kDelaySpin = 3292, kScreenSaverNote = 10090;
    // The preview show's window.
    static constexpr UINT kPreviewId = 320;
    static constexpr UINT kFirstSampleImage = 4069, kSecondSampleImage = 4070;
    static constexpr int kPreviewInset = 20, kPreviewDisplayTime = 2000, kPreviewTransitionTime = 750,
                         kPreviewCacheSize = 10;
    // The box entries' strings, in box order; an entry's position is its number.
    static constexpr UINT kNoneText = 1542;

    // A preview image source over one sample picture of the resource bundle ("image.jpg"). The
    // items give the picture back after each decode; the source keeps it open for the next.
    class CImageSrcEx : public CImageSrc {
    public:
        explicit CImageSrcEx(UINT resourceId);
        ~CImageSrcEx() override;
        CImageSrcEx(const CImageSrcEx&) = delete;
        CImageSrcEx& operator=(const CImageSrcEx&) = delete;
        Image* GetImage() override { return m_image; }
        void ReleaseImage(Image*) override {}

    private:
        Image* m_image = nullptr;
    };

    // Makes the preview engine: the GL engine when `gl`, else the CPU engine. Tests and the
    // benchmark put their own here (an empty factory makes no preview).
    using PreviewFactory = std::function<std::unique_ptr<CSlideShow>(bool gl)>;
    static void SetPreviewFactory(PreviewFactory factory);
    static void ResetPreviewFactory();

    CSlideShowBasicPage();
    ~CSlideShowBasicPage();
    CSlideShowBasicPage(const CSlideShowBasicPage&) = delete;
    CSlideShowBasicPage& operator=(const CSlideShowBasicPage&) = delete;

    void LoadOptions(CSlideShowOptions* options);
    // Takes the controls' values while the window exists, then writes them into the options.
    void StoreOptions();
    void SetUseDirect3D(int use) { m_useDirect3D = use; }
    void SetScreenSaverMode(int on) { m_screenSaverMode = on; }

    int GetDelay();
    COLORREF GetBackgroundColor();
    std::vector<std::wstring> GetTransitions();
    int GetThemeNumber() const { return m_themeNumber; }
    int GetEffectNumber() const { return m_effectNumber; }
    std::wstring GetTheme() const { return m_theme; }
    std::wstring GetEffect() const { return m_effect; }
    // 0 once a GL preview failed: the page is in its CPU form from then on.
    int GetUseDirect3D() const { return m_useDirect3D; }

    // Makes the page's window inside `book` with the controls filled from the fields.
    wxWindow* CreatePage(wxWindow* book);
    // The page became the shown one: the preview is made the first time, then plays.
    void OnSetActive();
    // Another page is shown: the preview stops.
    void OnKillActive();
    // The dialog's data exchange: the controls' values taken, while the window exists.
    void TakeControls();
    // The window goes: the preview with its render thread and timers goes first.
    void ForgetWindow();

    wxTextCtrl* DelayBox() const { return m_delayBox; }
    CSlideShow* Preview() const { return m_preview.get(); }
    CSlideShowItem* PreviewItem(int which) const { return which == 0 ? m_previewItem1 : m_previewItem2; }

private:
    static std::vector<std::wstring> ThemeEntries();
    static std::vector<std::wstring> EffectEntries();
    void ComputeNumbers();
    bool CreatePreview();
    std::unique_ptr<CSlideShow> MakeEngine(bool gl);
    void FillTransitionList();
    void ApplyCpuForm();
    void SetPreviewTransitions();
    void UpdateSelectButtons();
    void OnDelayChanged();
    void OnColorChosen();
    void OnThemeChanged();
    void OnEffectChanged();
    void OnRowToggled();
    void CheckAll(bool on);

    std::unique_ptr<CImageSrcEx> m_source1, m_source2;
    wxWindow* m_page = nullptr;
    wxListCtrl* m_transitionList = nullptr;
    wxChoice* m_themeBox = nullptr;
    wxStaticText* m_themeLabel = nullptr;
    wxChoice* m_effectBox = nullptr;
    wxWindow* m_previewFrame = nullptr;
    CColorBtn* m_colorButton = nullptr;
    wxButton* m_selectNoneButton = nullptr;
    wxButton* m_selectAllButton = nullptr;
    wxTextCtrl* m_delayBox = nullptr;
    wxSpinButton* m_delaySpin = nullptr;
    std::wstring m_theme, m_effect;
    std::vector<std::wstring> m_transitions;
    int m_delay = 9;
    std::unique_ptr<CSlideShow> m_preview;
    CSlideShowItem* m_previewItem1 = nullptr;
    CSlideShowItem* m_previewItem2 = nullptr;
    COLORREF m_backgroundColor = 0;
    CSlideShowOptions* m_options = nullptr;
    int m_initializing = 0;
    int m_screenSaverMode = 0;
    int m_themeNumber = 0, m_effectNumber = 0;
    int m_useDirect3D = 1;
    // The engine's names the list shows, and whether its rows were filled from them.
    std::vector<std::wstring> m_engineNames;
    bool m_previewTried = false;
};
