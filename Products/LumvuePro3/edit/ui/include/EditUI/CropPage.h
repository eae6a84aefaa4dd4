// The editor's crop page: the crop tool draws the rectangle on the picture; the page shows and
// takes its size in pixels or a print unit, keeps a proportion from the user's ratio list, swaps
// portrait and landscape, shades the part cut away, estimates the file size, and applies the cut
// with the print resolution in its header. In its free-angle mode the free-angle crop tool turns
// and moves a leaning rectangle instead, and the cut stands it upright. Arithmetic and store: Edit/CropPageModel.h and
// Edit/CropRatioStore.h.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Edit/CropPageModel.h"
#include "Edit/CropRatioStore.h"
#include "Edit/FreeAngleCropModel.h"
#include "EditUI/CropTool.h"
#include "EditUI/TabFilterPage.h"

class CFlatComboBox;
class CFreeAngleCropTool;
class CNumEdit;
class CSafeFancySlider;
class CVykButtonST;
class wxCheckBox;
class wxStaticText;

class CCropDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26027;
    static constexpr int kRatioList = 26368, kUnitList = 26405, kWidthEdit = 26318, kHeightEdit = 26322,
                         kWidthSpin = 26334, kHeightSpin = 26338, kResolutionEdit = 26325, kResolutionSpin = 26341,
                         kSourceSize = 26429, kEstimate = 26498, kOutside = 26432, kKeepProportion = 26406,
                         kLandscape = 26404, kDeleteRatio = 27225, kEstimateButton = 26512;
    // The free-angle mode's check box, which the template does not hold.
    static constexpr int kFreeAngle = 26407;
    static constexpr UINT kName = 26623, kDescription = 26068, kOwnProportion = 26654, kCustomRatio = 26657,
                          kFirstUnit = 26658, kSourceSizeText = 26663, kOutsideCaption = 26798, kDeleteTip = 26864,
                          kDeleteQuestion = 26600, kDeleteCaption = 26601, kHelp = 12700;

    // `formatTag`: the edited file's format, in which the estimate writes.
    explicit CCropDlg(uint32_t formatTag = 0);
    ~CCropDlg() override;

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    std::wstring GetDescription() override;
    void LoadSettings(CPresetItem* item, int flag) override;
    void GetSettings(std::wstring& text) override;
    void Reset() override;
    void OnImageChanged() override;
    int GetHelpId() override { return int(kHelp); }
    void Update(int kind, void* data) override;

    void ApplySettingsText(const std::wstring& text);
    // The list's choice as the user makes it (the custom entry asks first).
    void ChooseRatio(int index);
    void ClickKeepProportion(bool checked);
    void ClickLandscape(bool checked);
    // The delete button: asks, then removes the selected stored ratio.
    void DeleteSelectedRatio();
    void ChooseUnit(int unit);
    void EstimateFileSize();
    // The free-angle mode: on, the rectangle becomes the free-angle crop's, which the user turns
    // by dragging outside it; off, the crop tool comes back with the rectangle it had.
    void SetFreeAngle(bool on);
    bool IsFreeAngle() const { return m_freeAngle; }
    const FreeAngleCropModel& GetFreeAngleCrop() const { return m_freeCrop; }

    // What the user is asked: the custom ratio (false on Cancel) and the delete question (true
    // for Yes). The dialogs by default.
    using RatioAsker = std::function<bool(int& width, int& height)>;
    using Question = std::function<bool(const std::wstring& text, const std::wstring& caption)>;
    void SetRatioAsker(RatioAsker asker) { m_askRatio = std::move(asker); }
    void SetQuestion(Question question) { m_ask = std::move(question); }

    double GetRatio() const { return m_ratio; }
    int GetUnit() const { return m_unit; }
    CCropTool* CropTool() const { return dynamic_cast<CCropTool*>(GetTool()); }
    CFreeAngleCropTool* FreeAngleTool() const;
    wxCheckBox* GetFreeAngleBox() const { return m_freeAngleBox; }
    CFlatComboBox* GetRatioList() const { return m_ratioList; }
    CFlatComboBox* GetUnitList() const { return m_unitList; }
    CNumEdit* GetWidthEdit() const { return m_widthEdit; }
    CNumEdit* GetHeightEdit() const { return m_heightEdit; }
    CNumEdit* GetResolutionEdit() const { return m_resolutionEdit; }
    wxCheckBox* GetKeepBox() const { return m_keep; }
    wxCheckBox* GetLandscapeBox() const { return m_landscape; }
    CVykButtonST* GetDeleteButton() const { return m_delete; }
    CVykButtonST* GetEstimateButton() const { return m_estimateButton; }
    wxStaticText* GetEstimateLabel() const { return m_estimate; }
    wxStaticText* GetSourceSizeLabel() const { return m_sourceSize; }
    CSafeFancySlider* GetOutsideSlider() const { return m_outside; }

private:
    void AttachTool();
    void AttachFreeAngleTool();
    // The controls that size the upright rectangle; the free-angle mode has no use for them.
    void EnableRectangleControls(bool enable);
    SIZE SourceSize() const;
    int Resolution() const;
    void FillRatioList();
    void ShowSize(SIZE pixels);
    void ShowCropSize();
    CropSize Maximum() const;
    void OnSizeTyped(bool width);
    void OnSizeStep(bool width, int delta);
    void OnResolutionChanged();
    void ApplyToolRatio(bool wholeImage, bool keep);
    bool WholeImageForRatio() const;
    void SetDeleteEnabled();
    void OnControl(wxEvent& event);

    uint32_t m_formatTag;
    double m_ratio = 1.0;  // height ÷ width
    int m_unit = kCropPixels;
    std::wstring m_widthText, m_heightText;
    bool m_rectMoved = false;
    bool m_loading = true;
    bool m_freeAngle = false;
    FreeAngleCropModel m_freeCrop;
    FreeAngleQuad m_quad;  // the free-angle tool's view of m_freeCrop
    RECT m_lastRect{};     // the crop tool's rectangle when the free-angle mode began
    std::vector<CropRatio> m_ratios;  // list entries 1 .. n
    RatioAsker m_askRatio;
    Question m_ask;

    CFlatComboBox* m_ratioList = nullptr;
    CFlatComboBox* m_unitList = nullptr;
    CNumEdit* m_widthEdit = nullptr;
    CNumEdit* m_heightEdit = nullptr;
    CNumEdit* m_resolutionEdit = nullptr;
    wxStaticText* m_sourceSize = nullptr;
    wxStaticText* m_estimate = nullptr;
    CSafeFancySlider* m_outside = nullptr;
    wxCheckBox* m_keep = nullptr;
    wxCheckBox* m_landscape = nullptr;
    wxCheckBox* m_freeAngleBox = nullptr;
    CVykButtonST* m_delete = nullptr;
    CVykButtonST* m_estimateButton = nullptr;
};

void RegisterCropPage();
