// The Geometry tab's crop group: the crop rectangle as fractions of the developed picture, edited
// on the picture by the geometry crop tool; a ratio list from the crop ratio store (entry 0 the
// picture's own proportion), a constrain box, an orientation swap, a menu (set as default, delete
// ratio) and the automatic crop inside the corrected outline. The rules are
// DevelopMode/GeometryGroupsModel.h.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "DevelopMode/GeometryGroupsModel.h"
#include "DevelopModeUI/DevelopGroup.h"

class CFlatComboBox;
class CGeometryCropTool;
class CVykButtonST;
class wxCheckBox;

inline constexpr const wchar_t* kDevelopKey = L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Develop";

class CDevelopCropGroup : public CDevelopGroup {
public:
    static constexpr int kTemplate = 27320;
    static constexpr int kRatioList = 27327, kConstrain = 27331, kSwap = 27268, kMenu = 27267, kAutoCrop = 27437;
    static constexpr int kSetDefaultCommand = 27391, kDeleteRatioCommand = 27392;

    CDevelopCropGroup();
    bool Create(wxWindow* parent);
    void WriteParams(CDevelopParams& out) override;
    void ReadParams(const CDevelopParams& in, const DevelopGroupSelection* selection) override;
    void GetSelection(DevelopGroupSelection& out) override;
    void OnBecameCurrent() override {}
    void SetActive(bool on) override;
    void OnNewImage() override;
    void OnImageReady() override;
    void OnImageRendered() override;
    // The geometry crop tool on the picture (on) or none (off).
    void* ActivateTool(bool on) override;
    void Update(int kind, void* data) override;

    // The user's commands.
    void ChooseRatio(int index);
    void Swap();
    void RunMenuCommand(int command);
    void AutoCropNow();
    // What the menu offers now: whether "set as default" is already the default, and whether
    // "delete ratio" is there at all.
    bool IsDefaultRatio() const;
    bool CanDeleteRatio() const;

    // The question before a delete (true for Yes) and the custom ratio (false on Cancel); the
    // dialogs by default.
    using Question = std::function<bool(const std::wstring& text, const std::wstring& caption)>;
    using RatioAsker = std::function<bool(int& width, int& height)>;
    void SetQuestion(Question question) { m_ask = std::move(question); }
    void SetRatioAsker(RatioAsker asker) { m_askRatio = std::move(asker); }

    CropRatioPair Ratio() const { return {m_ratioNum, m_ratioDen}; }
    const NormalizedRect& CropRect() const { return m_cropRect; }
    CFlatComboBox* GetRatioList() const { return m_list; }
    wxCheckBox* GetConstrainBox() const { return m_constrain; }
    CVykButtonST* GetSwapButton() const { return m_swap; }
    CVykButtonST* GetAutoCropButton() const { return m_auto; }
    const DevelopCropRatioList& List() const { return *m_ratios; }

private:
    CGeometryCropTool* Tool() const;
    SIZE DevelopedSize() const;
    CDevelopParams CurrentParams() const;
    void FillList();
    void Orient();
    void ApplyConstraint();
    void ShowSwap();
    void SelectFound(int w, int h, bool insert, bool store);
    // The tool is given the picture shown and the corrected outline in that picture's pixels.
    void ShowPicture(CGeometryCropTool& tool);
    void ShowOutline(CGeometryCropTool& tool, const CDevelopParams& params, bool forced);
    // Width ÷ height the rectangle keeps; 0 free.
    double ConstrainedRatio() const;
    // The automatic rectangle fitted again inside the outline of `params`, when the corrections
    // have changed since it was fitted (or loaded) or a command asked for it: worked out from the
    // settings, so that they hold it before a render shows the tool the turned picture.
    void FitAutomaticCrop(const CDevelopParams& params);

    NormalizedRect m_cropRect{0, 0, 0, 0};
    NormalizedRect m_savedRect{0, 0, 1, 1};
    int m_ratioNum = 0, m_ratioDen = 0;
    bool m_originalRatio = true;
    int m_defaultNum = 0, m_defaultDen = 0, m_defaultConstrained = 1;
    bool m_automatic = true;
    // The settings whose corrections the automatic rectangle was fitted to, and whether a command
    // (a ratio, the swap, automatic crop) asks for it to be fitted again.
    CDevelopParams m_fittedTo{};
    bool m_refit = false;
    std::unique_ptr<DevelopCropRatioList> m_ratios;
    Question m_ask;
    RatioAsker m_askRatio;

    CFlatComboBox* m_list = nullptr;
    wxCheckBox* m_constrain = nullptr;
    CVykButtonST* m_swap = nullptr;
    CVykButtonST* m_menu = nullptr;
    CVykButtonST* m_auto = nullptr;
};
