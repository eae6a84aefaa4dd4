// The watermark page: a picture (any image file, or the built-in logo) placed and sized on the
// photo with the mouse through the view's watermark tool, blended with a mode and an opacity, its
// background made transparent by a key colour clicked on its thumbnail or by its own alpha
// channel. While the page is open the watermark is a layer of the edit view; applying blends it
// into the picture. The pictures used lately are kept per user. Rules: Edit/WatermarkModel.h.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <wx/timer.h>

#include "Edit/PreparedWatermark.h"
#include "Edit/WatermarkModel.h"
#include "EditUI/TabFilterPage.h"
#include "EditUI/WatermarkTool.h"

class CFlatComboBox;
class CNumEdit;
class CSafeFancySlider;
class CSurveyButton;
class CVykSpinButtonCtrl;
class CWatermarkColourPicker;
class wxCheckBox;
class wxStaticText;

class CWatermarkDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26039;
    static constexpr int kBlend = 26416, kOpacity = 26760, kHistory = 26987, kBrowse = 26988, kCentre = 26990,
                         kReset = 26495, kUseKeyColour = 26998, kUseAlpha = 27016, kKeepAspect = 27018,
                         kThumbnail = 26040;
    static constexpr int kColourEdits[3] = {27001, 27003, 27005};     // red, green, blue
    static constexpr int kColourSpins[3] = {27002, 27004, 27006};
    static constexpr int kColourCaptions[3] = {27007, 27008, 27009};
    static constexpr UINT kName = 26986, kDescription = 26987, kCannotLoad = 26988, kOpacityCaption = 26906;
    static constexpr UINT kHelp = 12750;
    static constexpr int kUpdateTimer = 1, kUpdateDelayMs = 10;

    CWatermarkDlg();
    // The history is stored when the page goes.
    ~CWatermarkDlg() override;

    // Formats 40 and 48 only.
    static bool IsAvailable(int pixelFormat) { return pixelFormat == 40 || pixelFormat == 48; }

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    std::wstring GetDescription() override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet*) override { return 1; }
    void OnActivate() override;
    void Reset() override;
    void OnImageChanged() override;
    int HasEffect(int flag) override;
    int GetHelpId() override { return int(kHelp); }
    // The tool's word that the user moved or resized the watermark (event 0, the rectangle).
    void Update(int code, void* data) override;

    void ApplySettingsText(const std::wstring& text);
    // The watermark as the page describes it now.
    WatermarkDescription Describe() const;
    CWatermarkTool* WatermarkTool() const;

    // Chooses `file` as the browse button does once the user picked it: into the history,
    // opacity 100, blend mode 0, no key colour, then loaded. False when it could not be loaded.
    bool ChooseFile(const std::wstring& file);
    // Selects history entry `index` as the list does.
    void ChooseHistoryEntry(int index);
    // The reset button.
    void ResetChoices();
    // The centre button.
    void CentreOnPicture();
    // A colour from the thumbnail (fromThumbnail) or black from browse and reset.
    void TakeColour(COLORREF colour, bool fromThumbnail);

    const std::wstring& GetCurrentFile() const { return m_file; }
    const WatermarkHistory& GetHistory() const { return m_history; }
    RECT GetRect() const { return m_rect; }
    const WatermarkPicture& GetPicture() const { return m_picture; }
    bool IsUpdatePending() const { return m_changed; }
    wxTimer& GetUpdateTimer() { return m_timer; }
    CWatermarkColourPicker* GetThumbnail() const { return m_thumbnail; }
    CFlatComboBox* GetHistoryList() const { return m_historyList; }
    CFlatComboBox* GetBlendList() const { return m_blend; }
    CSafeFancySlider* GetOpacitySlider() const { return m_opacity; }
    CNumEdit* GetColourEdit(int channel) const { return m_colourEdits[size_t(channel)]; }
    wxCheckBox* GetCheckBox(int id) const;

private:
    void AttachTool();
    void ScheduleUpdate();
    void RunUpdate();
    // Loads the current file (or the logo); `keep` leaves the transparency choices as they are.
    bool LoadWatermark(bool keep);
    void ShowThumbnail();
    void AddToHistory(const std::wstring& file);
    void FillHistoryList(int selected);
    void EnableColourControls(bool enable);
    void OnColourEdited(int channel);
    void OnColourStep(int channel, int step);
    void ShowColour(COLORREF colour);
    void SayCannotLoad();
    // Where the watermark stands, for the program's tests.
    void TellPlacement() const;
    SIZE SourceSize() const;

    std::wstring m_file = kBuiltInWatermark;
    WatermarkHistory m_history;
    WatermarkPicture m_picture;
    RECT m_rect = kDefaultWatermarkRect;
    wxRect m_thumbnailBox{0, 0, 100, 100};
    bool m_changed = false, m_updating = false, m_quiet = false;
    std::array<std::wstring, 3> m_lastColourTexts{L"0", L"0", L"0"};
    wxTimer m_timer;
    CFlatComboBox *m_blend = nullptr, *m_historyList = nullptr;
    CSafeFancySlider* m_opacity = nullptr;
    CSurveyButton *m_browse = nullptr, *m_centre = nullptr, *m_reset = nullptr;
    wxCheckBox *m_useKey = nullptr, *m_useAlpha = nullptr, *m_keepAspect = nullptr;
    std::array<CNumEdit*, 3> m_colourEdits{};
    std::array<CVykSpinButtonCtrl*, 3> m_colourSpins{};
    std::array<wxStaticText*, 3> m_colourCaptions{};
    CWatermarkColourPicker* m_thumbnail = nullptr;
};

void RegisterWatermarkPage();
