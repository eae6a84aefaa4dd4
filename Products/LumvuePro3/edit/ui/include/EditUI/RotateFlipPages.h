// The two pages of the rotate group: quarter turns plus a fine angle, straightened by a line
// drawn on the picture, cropped to the picture or with filled corners (CRotateAngleDlg); and the
// vertical and horizontal mirror (CFlipDlg). Their arithmetic is Edit/RotateFlipModel.h.
#pragma once

#include <array>
#include <memory>

#include "Edit/RotateFlipModel.h"
#include "EditUI/TabFilterPage.h"

// Both classes plug into the host through the CTabFilterPage overrides: the page and its controls
// are created, settings pass in and out as text, and rendering takes a source picture and hands
// back a destination. CRotateAngleDlg keeps its angle, fill colour and grid flag in members beside
// the controls, and also owns a filter object and works with a separate rotate tool. CFlipDlg
// declares no setting members, just pointers to its controls. In both, those pointers start null,
// so the plain getters return null until the controls have been made.
class CColorPicker;
class CFreeAngleRotate;
class CRotateAngleTool;
class CSafeFancySlider;
class CSurveyButton;
class CVykButtonST;
class wxRadioButton;
class wxCheckBox;
class wxStaticText;

class CRotateAngleDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26006;
    // The ids follow no single step: index 0 is 26415, while 1 to 3 count down from 26386 to
    // 26384. Go from index to id through this table, not by adding to a base id.
    static constexpr std::array<int, 4> kQuarterIds{26415, 26386, 26385, 26384};
    static constexpr int kSlider = 27208, kAutoCrop = 27209, kFill = 27210, kColour = 26412, kGrid = 27190;
    static constexpr int kStraightenVertical = 26448, kStraightenHorizontal = 26449, kReset = 26430;
    static constexpr UINT kName = 26628, kDescription = 26749, kHelp = 12800;
    static constexpr UINT kPositiveCaption = 26064, kNegativeCaption = 26065, kZeroCaption = 26066;

    CRotateAngleDlg();
    // Must be defined where CFreeAngleRotate is a complete type, because m_filter deletes it and
    // this header only forward-declares it. An inline or defaulted body here would not compile for
    // includers that lack the full class.
    ~CRotateAngleDlg() override;

    // Every picture can be turned.
    static bool IsAvailable(int /*pixelFormat*/) { return true; }

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    std::wstring GetDescription() override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void OnActivate() override;
    void Reset() override;
    int HasEffect(int flag) override;
    int GetHelpId() override { return int(kHelp); }
    void Update(int code, void* data) override;

    // Applies a settings text as the preset strip does.
    void ApplySettingsText(const std::wstring& text);
    // Starts straightening by a line that should become vertical or horizontal.
    void StartStraighten(StraightenMode mode);
    void SetQuarter(int quarter);

    // Returned by value, so changing the result leaves the page's angle as it was.
    RotateAngle GetAngle() const { return m_angle; }
    COLORREF GetFillColour() const { return m_fill; }
    int GetShowGrid() const { return m_showGrid; }
    bool IsAutoCrop() const;
    CSafeFancySlider* GetSlider() const { return m_slider; }
    wxStaticText* GetFineAngleCaption() const { return m_caption; }
    // The mask wraps the index into 0 to 3, so it cannot leave the array: 4 gives 0, 5 gives 1 and
    // -1 gives 3.
    wxRadioButton* GetQuarterRadio(int quarter) const { return m_quarters[size_t(quarter & 3)]; }
    wxRadioButton* GetAutoCropRadio() const { return m_autoCrop; }
    wxRadioButton* GetFillRadio() const { return m_fillRadio; }
    CColorPicker* GetColourPicker() const { return m_picker; }
    wxCheckBox* GetGridBox() const { return m_grid; }
    CVykButtonST* GetStraightenButton(StraightenMode mode) const;
    // The text above the slider for the present fine angle.
    std::wstring FineAngleCaption() const;

private:
    void Refresh0();
    void QuarterUpdate();
    void ReleaseStraightenButtons();
    void SetToolIdle();
    CRotateAngleTool* RotateTool() const;
    void ShowGrid(bool shown);
    void UpdateCaption();
    void SetSliderQuietly(int tenths);
    void OnControl(wxEvent& event);
    void OnCropChoice();

    RotateAngle m_angle;
    // White. A COLORREF holds red in the lowest byte, so pure red would be 0x000000FF, not
    // 0x00FF0000.
    COLORREF m_fill = 0x00FFFFFF;
    int m_showGrid = 1;
    int m_gridChanged = 0;
    // Holds a valid mode from construction on, so its value alone does not tell whether a
    // straightening has been started.
    StraightenMode m_straighten = StraightenMode::Horizontal;
    bool m_busy = false;
    bool m_quiet = false;
    std::unique_ptr<CFreeAngleRotate> m_filter;

    // The control pointers from here on do not own anything: wxWidgets deletes child windows with
    // their parent, so deleting them here as well would free them twice.
    std::array<wxRadioButton*, 4> m_quarters{};
    CSafeFancySlider* m_slider = nullptr;
    wxStaticText* m_caption = nullptr;  // the angle text, above the slider: drawn on it, it covers the thumb
    wxRadioButton* m_autoCrop = nullptr;
    wxRadioButton* m_fillRadio = nullptr;
    CColorPicker* m_picker = nullptr;
    wxCheckBox* m_grid = nullptr;
    CVykButtonST* m_vertical = nullptr;
    CVykButtonST* m_horizontal = nullptr;
    CSurveyButton* m_reset = nullptr;
};

class CFlipDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26025;
    // kReset has the same number as on the rotate page, so look the control up from its own page's
    // window; a search from a shared ancestor could find the other page's button.
    static constexpr int kVertical = 26416, kHorizontal = 26417, kReset = 26430;
    static constexpr UINT kName = 26647, kPresetName = 26690, kHelp = 12850;

    CFlipDlg();

    static bool IsAvailable(int /*pixelFormat*/) { return true; }

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    // Unlike the rotate page, this one does not override GetDescription, OnActivate or Update, so
    // the base class's versions apply.
    std::wstring GetTitle(int flag) override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    int AddDefaultPresets(IDefaultConfigListSet* list) override;
    void Reset() override;
    int HasEffect(int flag) override;
    int GetHelpId() override { return int(kHelp); }

    void ApplySettingsText(const std::wstring& text);
    FlipSettings GetFlip() const;
    // Check for null if the call may come before the controls exist.
    wxCheckBox* GetBox(bool vertical) const { return vertical ? m_vertical : m_horizontal; }

private:
    void Refresh0();

    wxCheckBox* m_vertical = nullptr;
    wxCheckBox* m_horizontal = nullptr;
    CSurveyButton* m_reset = nullptr;
};

// Registers both pages with the page factory ("CRotateAngleDlg", "CFlipDlg").
void RegisterRotateFlipPages();
