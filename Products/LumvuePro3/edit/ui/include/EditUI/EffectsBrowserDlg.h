// The effects group's only page, a gallery of the special effects: a list of effect groups (all
// groups first) above an icon view of the chosen group's effects. A double click opens the
// effect's group on its page; the few effects without a page the browser applies itself, through
// the host, by rendering them here.
#pragma once

#include <vector>

#include "EditUI/TabFilterPage.h"
#include "ImageLib/PixelFormat.h"

class CFilterEntry;
class CFlatComboBox;
class wxListCtrl;
class wxListEvent;

// The groups of the browser's list after the all-groups entry: artistic, edges and colour effects,
// then, with the extended effects, painting, nature, distort, light and user-defined.
std::vector<int> EffectsBrowserListedGroups(bool extendedEffects);

class CEffectsBrowserDlg : public CTabFilterPage {
public:
    static constexpr int kTemplate = 26003;
    static constexpr int kGroupList = 26346, kEffectList = 26347;
    static constexpr UINT kAllGroupsText = 26609, kTitleText = 26624;
    static constexpr uint32_t kTabFlags = 0x104, kTabKind = 1;

    // `manager`, the edit manager the group dialog hands on, opens groups and applies; only the
    // effects that take `pixelFormat`, the edited picture's, are listed.
    explicit CEffectsBrowserDlg(IFilterCB* manager = nullptr, int pixelFormat = PF_RGB24);
    ~CEffectsBrowserDlg() override;

    int CreatePage(wxWindow* parent) override;
    void OnInitDialog() override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    void GetSettings(std::wstring& text) override { text.clear(); }
    int HasPresets() override { return 0; }
    // Once an effect was applied directly the page has something to apply, for the rest of its life.
    int HasEffect(int) override { return m_applied ? 1 : 0; }
    int GetHelpId() override { return 12900; }
    static bool SupportsFormat(int) { return true; }

    CFlatComboBox* GetGroupList() const { return m_groups; }
    wxListCtrl* GetEffectList() const { return m_effects; }
    // The group list's work: the effects of the chosen entry (all groups or one) into the icon view.
    void FillEffects();
    // The double click's work on the selected item; nothing without one.
    void ChooseSelectedEffect();

private:
    IFilterCB* Manager() const { return m_manager ? m_manager : m_host; }
    bool ShowsExtendedEffects() const;
    void FillGroups();
    void NoteItemPlaces();

    IFilterCB* m_manager = nullptr;
    int m_pixelFormat;
    CFlatComboBox* m_groups = nullptr;
    wxListCtrl* m_effects = nullptr;
    std::vector<CFilterEntry*> m_listed;  // by item
    wxString m_allGroups;
    int m_appliedGroup = -1, m_appliedEffect = -1;
    bool m_applied = false;
    wxPoint m_notedAt = wxDefaultPosition;  // where the test event log last placed the view
    wxPoint m_notedScroll = wxDefaultPosition;  // and its first item
};

// Registers "CEffectsBrowserDlg" with the page factory; the program calls it once at start.
void RegisterEffectsBrowserPage();
