// The editor's resize page: the new size in pixels, percent or a print size at a resolution,
// kept to the picture's or a chosen aspect, the resampling method, and the file size the result
// would have, estimated on a worker. The edits' arithmetic is Edit/ResizePageModel.h; the
// estimate Edit/SizeEstimator.h.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "Edit/ResizePageModel.h"
#include "Edit/SizeEstimator.h"
#include "EditUI/TabFilterPage.h"

class CFlatComboBox;
class CNumEdit;
class CVykButtonST;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CResizeDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26008;
    static constexpr int kPixelsRadio = 26398, kPercentRadio = 26400, kPrintRadio = 26401, kPixelWidth = 26316,
                         kPixelHeight = 26320, kPercentWidth = 26324, kPercentHeight = 26327, kPrintWidth = 26329,
                         kPrintHeight = 26344, kUnitList = 26396, kResolutionList = 26399, kKeepAspect = 26395,
                         kAspectList = 26397, kMethodList = 26367, kSharpnessList = 27200, kMegapixels = 26434,
                         kEstimateButton = 26512, kEstimate = 26498;
    static constexpr UINT kName = 26627, kDescription = 26745, kOwnAspect = 26654, kCustomAspect = 26657,
                          kFirstMethod = 26701, kHelp = 12600;

    explicit CResizeDlg(uint32_t formatTag = 0);
    ~CResizeDlg() override;

    static bool IsAvailable(int) { return true; }
    void SetFileFormat(uint32_t tag) { m_formatTag = tag; }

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
    // Nothing to apply while the target is the source's size.
    int HasEffect(int flag) override;
    int GetHelpId() override { return int(kHelp); }

    void ApplySettingsText(const std::wstring& text);
    void ChooseMode(int mode);
    void ChooseAspect(int index);
    void EstimateFileSize();
    // The custom aspect's dialog (false on Cancel); CResizeCustomRatioDlg by default.
    using RatioAsker = std::function<bool(int& width, int& height)>;
    void SetRatioAsker(RatioAsker asker) { m_askRatio = std::move(asker); }

    const ResizeModel& Model() const { return m_model; }
    CNumEdit* GetEdit(ResizeField field) const { return m_edits[size_t(field)]; }
    wxStaticText* GetEstimateLabel() const { return m_estimate; }
    CFlatComboBox* GetAspectList() const { return m_aspect; }
    bool IsEstimating() const { return m_estimator.IsRunning(); }

private:
    SIZE SourceSize() const;
    void ShowEdits(int typing);
    void Refresh0();
    void OnEdit(ResizeField field);
    void ShowMethodControls();

    uint32_t m_formatTag;
    ResizeModel m_model;
    bool m_quiet = true;
    int m_customWidth = 1, m_customHeight = 1;
    RatioAsker m_askRatio;
    CSizeEstimate m_estimator;
    int m_spinner = 0;
    // Results of the worker reach the page only while it lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    std::array<wxRadioButton*, 3> m_modes{};
    std::array<CNumEdit*, 6> m_edits{};
    CFlatComboBox* m_unit = nullptr;
    CFlatComboBox* m_resolution = nullptr;
    wxCheckBox* m_keep = nullptr;
    CFlatComboBox* m_aspect = nullptr;
    CFlatComboBox* m_method = nullptr;
    CFlatComboBox* m_sharpness = nullptr;
    wxStaticText* m_sharpnessLabel = nullptr;
    wxTextCtrl* m_megapixels = nullptr;
    CVykButtonST* m_estimateButton = nullptr;
    wxStaticText* m_estimate = nullptr;
};

void RegisterResizePage();
