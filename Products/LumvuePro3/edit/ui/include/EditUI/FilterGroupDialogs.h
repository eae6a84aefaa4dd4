// The filter group dialogs of edit and develop mode: one sheet per group key, which makes its
// pages when it is constructed, adds those that pass the group's tests (FilterGroupPlan) in the
// order of its tabs, and answers the few group questions that differ from the sheet's. The pages
// come from the page factory by class name, so a group whose page library is not there yet simply
// shows fewer pages. The edit manager makes a group through MakeFilterGroupDialog.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Edit/FilterGroupPlan.h"
#include "EditUI/TabFilterSheet.h"

class IDevelopGroupPage;
struct FilterDialogRequest;

// String ids of the fixed titles some groups show whatever page is current.
inline constexpr UINT kEffectsGroupTitle = 26624, kNoiseGroupTitle = 26622, kLocalContrastGroupTitle = 26978;
// The flags the red-eye and selection groups add to the sheet's filter information.
inline constexpr uint32_t kToolGroupInfoFlags = 0x1800;

class CFilterGroupDialog : public CTabFilterSheet {
public:
    ~CFilterGroupDialog() override;

    // The sheet's window, noted in the test event log ("filter group window").
    int CreateSheet(wxWindow* parent, wxWindow** window) override;

    FilterGroupType GetType() const { return m_type; }
    // Every page the group made, added or not, in the order of its tabs.
    struct Member {
        PlannedPage plan;
        std::unique_ptr<CFilterPageBase> page;  // null when no library registered the class
    };
    const std::vector<Member>& GetMembers() const { return m_members; }
    // The first member page of `className` (null when none was made).
    CFilterPageBase* FindMember(const std::string& className) const;

protected:
    // `manager` is stored as the host first when the group consults the registry; the page gets
    // it when its group takes the manager.
    CFilterGroupDialog(FilterGroupType type, int pixelFormat, int selector, IFilterCB* manager = nullptr, int mode = 0,
                       bool switchExists = false);
    // `titleId` loaded as the group's fixed title.
    std::wstring FixedTitle(UINT titleId) const;
    // Destroys one member page before the others (the colour temperature page).
    void DestroyMember(const std::string& className);

private:
    FilterGroupType m_type;
    std::vector<Member> m_members;
};

class CColorDlg : public CFilterGroupDialog {
public:
    CColorDlg(int pixelFormat, int selector);
    ~CColorDlg() override;
    int WantsHistogram() override { return 1; }
};

class CSelectionsDlg : public CFilterGroupDialog {
public:
    CSelectionsDlg(int pixelFormat, int selector) : CFilterGroupDialog(kGroupSelections, pixelFormat, selector) {}
    void GetFilterInfo(FilterInfo* info, IFilterCB* host) override;
    int HasOwnHistory() override { return 1; }
    int WantsHistogram() override { return 1; }
};

class CExposureDlg : public CFilterGroupDialog {
public:
    CExposureDlg(int pixelFormat, int selector) : CFilterGroupDialog(kGroupExposure, pixelFormat, selector) {}
    int WantsHistogram() override { return 1; }
    // The sheet's, then each of its four pages' (brightness, automatic, levels, curves).
    void SetThemed(int themed);
};

class CSharpnessDlg : public CFilterGroupDialog {
public:
    CSharpnessDlg(int pixelFormat, int selector) : CFilterGroupDialog(kGroupSharpness, pixelFormat, selector) {}
    int GetDefaultZoomLevel() override { return 17; }
    int GetDefaultPreviewBarState() override { return 1; }
};

class CNoiseDlg : public CFilterGroupDialog {
public:
    CNoiseDlg(int pixelFormat, int selector) : CFilterGroupDialog(kGroupNoise, pixelFormat, selector) {}
    std::wstring GetCaption(int) override { return FixedTitle(kNoiseGroupTitle); }
    int GetDefaultZoomLevel() override { return 17; }
    int GetDefaultPreviewBarState() override { return 1; }
};

class CEffectsBrowserDlgParent : public CFilterGroupDialog {
public:
    CEffectsBrowserDlgParent(int pixelFormat, IFilterCB* manager)
        : CFilterGroupDialog(kGroupEffects, pixelFormat, -1, manager) {}
};

class CRotateDlg : public CFilterGroupDialog {
public:
    CRotateDlg(int pixelFormat, int selector) : CFilterGroupDialog(kGroupRotate, pixelFormat, selector) {}
};

class CResizeDlgParent : public CFilterGroupDialog {
public:
    CResizeDlgParent(int pixelFormat, int mode) : CFilterGroupDialog(kGroupResize, pixelFormat, -1, nullptr, mode) {}
};

class CFramesAndBordersDlgParent : public CFilterGroupDialog {
public:
    CFramesAndBordersDlgParent(int pixelFormat, int selector) : CFilterGroupDialog(kGroupBorders, pixelFormat, selector) {}
};

class CRedEyeDlgParent : public CFilterGroupDialog {
public:
    explicit CRedEyeDlgParent(int pixelFormat) : CFilterGroupDialog(kGroupRedEye, pixelFormat, -1) {}
    void GetFilterInfo(FilterInfo* info, IFilterCB* host) override;
};

class CCropDlgParent : public CFilterGroupDialog {
public:
    CCropDlgParent(int pixelFormat, int mode) : CFilterGroupDialog(kGroupCrop, pixelFormat, -1, nullptr, mode) {}
};

class CBubbleTextDlgParent : public CFilterGroupDialog {
public:
    CBubbleTextDlgParent(int pixelFormat, int selector) : CFilterGroupDialog(kGroupBubbleText, pixelFormat, selector) {}
};

class CWatermarkDlgParent : public CFilterGroupDialog {
public:
    CWatermarkDlgParent(int pixelFormat, int selector) : CFilterGroupDialog(kGroupWatermark, pixelFormat, selector) {}
};

// The effect groups whose title is the effects group's whatever page is current.
class CEffectsTitledGroup : public CFilterGroupDialog {
public:
    std::wstring GetCaption(int) override { return FixedTitle(kEffectsGroupTitle); }

protected:
    using CFilterGroupDialog::CFilterGroupDialog;
};

class CDistortDlg : public CEffectsTitledGroup {
public:
    CDistortDlg(int pixelFormat, IFilterCB* manager) : CEffectsTitledGroup(kGroupDistort, pixelFormat, -1, manager) {}
};

class CNatureDlg : public CEffectsTitledGroup {
public:
    explicit CNatureDlg(int pixelFormat) : CEffectsTitledGroup(kGroupNature, pixelFormat, -1) {}
};

class CPaintingDlg : public CEffectsTitledGroup {
public:
    CPaintingDlg(int pixelFormat, IFilterCB* manager) : CEffectsTitledGroup(kGroupPainting, pixelFormat, -1, manager) {}
};

class CEdgesDlg : public CFilterGroupDialog {
public:
    CEdgesDlg(int pixelFormat, IFilterCB* manager) : CFilterGroupDialog(kGroupEdges, pixelFormat, -1, manager) {}
};

class CArtisticDlg : public CEffectsTitledGroup {
public:
    CArtisticDlg(int pixelFormat, IFilterCB* manager) : CEffectsTitledGroup(kGroupArtistic, pixelFormat, -1, manager) {}
};

class CUserDefinedDlg : public CFilterGroupDialog {
public:
    explicit CUserDefinedDlg(int pixelFormat) : CFilterGroupDialog(kGroupUserDefined, pixelFormat, -1) {}
};

class CEffectsColorDlg : public CEffectsTitledGroup {
public:
    CEffectsColorDlg(int pixelFormat, IFilterCB* manager)
        : CEffectsTitledGroup(kGroupEffectsColor, pixelFormat, -1, manager) {}
};

class CLightDlg : public CFilterGroupDialog {
public:
    explicit CLightDlg(int pixelFormat) : CFilterGroupDialog(kGroupLight, pixelFormat, -1) {}
};

class CDrawingToolDlgParent : public CFilterGroupDialog {
public:
    // The mode is not used: the repair tool has one.
    CDrawingToolDlgParent(int pixelFormat, int /*mode*/, int selector)
        : CFilterGroupDialog(kGroupHealingBrush, pixelFormat, selector) {}
    int HasOwnHistory() override { return 1; }
    int QueryGroupFlag() override { return 0; }
};

class CDistortPerspectiveCorrectDlg : public CFilterGroupDialog {
public:
    CDistortPerspectiveCorrectDlg(int pixelFormat, int selector)
        : CFilterGroupDialog(kGroupDistortCorrect, pixelFormat, selector) {}
};

class CDevelopDlg : public CFilterGroupDialog {
public:
    static constexpr uint32_t kDevelopFlags = 0x6000, kDevelopKind = 199;
    // The format is not used: the develop page works on the develop source.
    CDevelopDlg(int pixelFormat, int selector) : CFilterGroupDialog(kGroupDevelop, pixelFormat, selector) {}
    // The develop flags, kind and title; the page gets the host.
    void GetFilterInfo(FilterInfo* info, IFilterCB* host) override;

    // The develop page's commands; without a page nothing to undo or paste.
    int GetDevelopUndoText(std::wstring& text);
    void CopyDevelopSettings();
    int PasteDevelopSettings();
    void ResetDevelopSettings();

private:
    IDevelopGroupPage* DevelopPage() const;
};

class CLCEDlg : public CFilterGroupDialog {
public:
    CLCEDlg(int pixelFormat, int selector) : CFilterGroupDialog(kGroupLocalContrast, pixelFormat, selector) {}
    std::wstring GetCaption(int) override { return FixedTitle(kLocalContrastGroupTitle); }
    int WantsHistogram() override { return 1; }
};

// The group dialog of a class the edit manager asks for, made with the request's arguments as
// its class takes them; null for a class that is not a group dialog.
std::unique_ptr<IFilterBase> MakeFilterGroupDialog(const FilterDialogRequest& request);
