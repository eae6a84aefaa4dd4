// The develop page window: the header row (the caption, the develop menu's button and the button
// that leaves develop mode), the tab control with the Tune, Detail and Geometry tabs, the develop
// menu and the context menu, and the develop keys wherever the focus is inside the page's frame.
// Its logic is DevelopPageCore's; the edit manager reaches it as the develop group's page.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <wx/event.h>
#include <wx/font.h>

#include "DevelopMode/DevelopMenuPlan.h"
#include "DevelopMode/DevelopPageCore.h"
#include "Edit/DevelopGroupPage.h"
#include "EditUI/TabFilterPage.h"

class CTabCtrlSetColors;
class CVykButtonST;
class wxMenu;
class wxWindowBase;

// The page's own messages: refresh the current tab after a render, and collapse the groups
// again to a new size.
wxDECLARE_EVENT(wxEVT_DEVELOP_REFRESH_TAB, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_DEVELOP_AUTO_COLLAPSE, wxCommandEvent);

class CDevelopPage : public CTabFilterPage, public IDevelopGroupPage, public IDevelopPageWindow {
public:
    static constexpr int kTemplateId = 27356;
    static constexpr int kCaptionButton = 27305, kMenuButton = 27307, kExtraButton = 27309, kTabControl = 27287;
    static constexpr unsigned kNameText = 26134, kCaptionTip = 26128, kExtraTip = 27277, kMenuTip = 27278;
    static constexpr int kMenuBitmap = 27245;
    static constexpr int kButtonHeight = 24;

    CDevelopPage();
    ~CDevelopPage() override;

    // The newest page of this thread, which takes the thread's develop keys; null when none lives.
    static CDevelopPage* Current();

    DevelopPageCore& Core() { return *m_core; }
    // Replaces the storage (tests; the page's own is the registry with the clipboard).
    void SetStorage(IDevelopSettingsStorage* storage) { m_core->SetStorage(storage); }
    void SetDialogs(IDevelopCommandDialogs* dialogs) { m_core->SetDialogs(dialogs); }

    // CFilterPageBase.
    int CreatePage(wxWindow* parent) override;
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override;
    int RenderFilteredImage(const CDIBPtr& source, CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            PixelProgressFunc callback, void* context, int options) override;
    std::wstring GetTitle(int flag) override;
    void GetSettings(std::wstring& text) override { text = m_core->GetSettingsText(); }
    int HasPresets() override { return 0; }
    // The develop group's changes are the page's modified state.
    int HasEffect(int) override { return m_core->IsModified() ? 1 : 0; }
    void OnActivate() override;
    void OnDeactivate() override {}
    void Reset() override {}
    int IsModified() override { return m_core->IsModified() ? 1 : 0; }
    int GetRenderMode() override { return m_core->GetRenderStatus(); }
    int HandlesEKey() override { return 1; }
    void OnInitDialog() override;

    // IDevelopGroupPage: the edit manager's and the group's calls.
    void SetDevelopHost(IFilterCB* host) override { m_core->SetHost(host); }
    int GetDevelopUndoText(std::wstring& text) override { return m_core->GetUndoText(text) ? 1 : 0; }
    void CopyDevelopSettings() override { m_core->CopySettings(); }
    int PasteDevelopSettings() override { return m_core->PasteSettings() ? 1 : 0; }
    void ResetDevelopSettings() override { m_core->ResetAll(); }
    void DevelopSettingsText(std::wstring& text) override { text = m_core->GetSettingsText(); }
    int DevelopSettingsModified() override { return m_core->IsModified() ? 1 : 0; }
    CDIBPtr DevelopedImage(const CDIBPtr& full, const CDIBPtr& previewSource, double scale, PixelProgressFunc progress,
                           void* context) override {
        return m_core->GetDevelopedImage(full, previewSource, scale, progress, context);
    }
    int SaveLastUsedDevelopSettings() override { return m_core->SaveLastUsedSettings() ? 1 : 0; }
    void PrepareForNewImage(const std::wstring& settings, double contrast, double vibrance, double sharpening,
                            double noise) override;
    void SetRawDecodeData(const IDP_RawInfo* record, const float* multipliers, const wchar_t* curves) override {
        m_core->SetRAWDecodeData(record, multipliers, curves);
    }
    void NewImageArrived() override { m_core->OnNewImageArrived(); }
    void ResetDevelopToNeutral() override { m_core->ResetToNeutral(); }
    void SetShowProcessed(int value) override { m_core->SetShowProcessed(value); }

    // IDevelopPageWindow.
    void SelectTab(int index) override;
    void SetTabMarks(const std::array<int, kTabPlaces>& marks) override;
    void PostRefreshTab() override;
    void BeginWait() override;
    void EndWait() override;

    // The develop menu as it would open now, and its command carried out.
    std::unique_ptr<wxMenu> BuildDevelopMenu();
    void RunDevelopCommand(int command);
    std::unique_ptr<wxMenu> BuildContextMenu();
    void RunContextCommand(int command);

    // What the develop keys do with a key event seen by the page's filter: true when the page took it.
    bool HandleDevelopKey(const wxKeyEvent& event);

    CVykButtonST* GetButton(int id) const;
    CTabCtrlSetColors* GetTabControl() const { return m_tabControl; }
    wxWindow* GetTabWindow(int place) const;
    void ShowTab(int place);

private:
    class KeyFilter;
    void CreateButtons();
    void Relayout();
    void NoteLayout();
    void OnButton(wxCommandEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    bool IsInsidePageFrame(wxWindow* window) const;

    std::unique_ptr<DevelopPageCore> m_core;
    std::unique_ptr<IDevelopSettingsStorage> m_storage;
    std::unique_ptr<IDevelopCommandDialogs> m_dialogs;
    std::array<CVykButtonST*, 3> m_buttons{};
    CTabCtrlSetColors* m_tabControl = nullptr;
    std::array<wxWindow*, kTabPlaces> m_tabWindows{};
    std::array<std::unique_ptr<CDevelopTab>, kTabPlaces> m_ownedTabs;  // tabs whose window is not made yet
    std::array<int, kTabPlaces> m_marks{};
    wxFont m_headerFont, m_tabFont;
    std::unique_ptr<KeyFilter> m_keys;
    int m_waits = 0;
    bool m_layoutNoted = false;
    DevelopMenuPlan m_plan;  // the develop menu's presets as last shown
};

// Registers the page for the develop group's class name "CDevelopPage".
void RegisterDevelopPage();
