// The panel beside the picture in edit mode: a tab control whose tabs list the editing tools as
// command links in collapsible groups (from menu 27252), the undo and redo buttons with the edit
// manager's step texts, a menu button (menu 27253), the way to develop mode and the ways out of
// edit mode. A link opens its tool's filter group dialog through the edit manager; the page
// itself edits nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "Edit/EditModeMenu.h"

class CEditMgr;
class CEditModeGroupContainerCtrl;
class CTabCtrlSetColors;
class CVykButtonST;
class ResourceModule;
class wxMenu;

// What a tab hands its links' clicks and state questions to.
class IEditModeCallback {
public:
    virtual ~IEditModeCallback() = default;
    // Whether the link of `command` is enabled; no answer leaves it as it is.
    virtual std::optional<bool> OnUpdateCommand(int command) = 0;
    virtual void OnCommand(int command) = 0;
};

class CEditModeTab : public wxWindow {
public:
    // Creates the tab window inside the tab control and in it the pane of the groups; false when
    // a window cannot be created.
    bool Create(wxWindow* tabControl, const EditModeTabItem& item);
    void SetCallback(IEditModeCallback* callback) { m_callback = callback; }
    CEditModeGroupContainerCtrl* GetContainer() const { return m_container; }

private:
    void OnMenu(wxCommandEvent& event);
    CEditModeGroupContainerCtrl* m_container = nullptr;
    IEditModeCallback* m_callback = nullptr;
};

class CEditModePage : public wxPanel, public IEditModeCallback {
public:
    static constexpr int kTemplateId = 27357;
    static constexpr int kToolsMenu = 27252, kPageMenu = 27253;
    static constexpr int kTabControl = 27287;
    static constexpr int kDevelopButton = 27309, kEditButton = 27305, kUndoButton = 27310, kRedoButton = 27311;
    static constexpr int kDoneButton = 26313, kMenuButton = 26317, kCloseButton = 26314;
    static constexpr int kPreviousButton = 26315, kNextButton = 26316;
    static constexpr int kSaveAsCommand = 27224, kSendCopyCommand = 27228, kSaveCommand = 27398;
    static constexpr unsigned kUndoLabel = 26669, kRedoLabel = 26670;

    CEditModePage();
    ~CEditModePage() override;
    // Builds the page hidden, its tabs from menu 27252 of `module` (null: the default module).
    bool Create(wxWindow* parent, wxWindowID id = kTemplateId, const ResourceModule* module = nullptr);

    // The edit manager drives the page from here on; null leaves the page inert.
    void SetEditManager(CEditMgr* manager);
    CEditMgr* GetEditManager() const { return m_manager; }
    void SetFilterContext(int context) { m_filterContext = context; }
    // After every change of the manager's history; only a shown page refreshes.
    void RefreshUndoButtons();
    void OnShown();
    void ShowTab(int index);
    // A window of the owner's in its own row above the undo and redo buttons: the viewer's
    // selection toggle, until the selection tools have a page of their own. Null removes the row.
    void SetToolRowWindow(wxWindow* window);

    int GetTabCount() const { return int(m_tabs.size()); }
    // Null for a tab whose window could not be made.
    CEditModeTab* GetTab(int index) const;
    CTabCtrlSetColors* GetTabControl() const { return m_tabControl; }
    CVykButtonST* GetButton(int id) const;
    // The menu button's menu as it would open now (the host's answers applied).
    std::unique_ptr<wxMenu> BuildPageMenu() const;

    // IEditModeCallback.
    std::optional<bool> OnUpdateCommand(int command) override;
    void OnCommand(int command) override;

private:
    void CreateButtons();
    void Relayout();
    void RefreshStepButton(CVykButtonST* button, unsigned label, bool can, const wchar_t* text);
    void LeaveEditMode();
    void ShowPageMenu();
    void OnButton(wxCommandEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    std::vector<CVykButtonST*> m_buttons;
    CTabCtrlSetColors* m_tabControl = nullptr;
    std::vector<CEditModeTab*> m_tabs;
    wxFont m_tabFont, m_topFont, m_bottomFont;
    const ResourceModule* m_module = nullptr;
    CEditMgr* m_manager = nullptr;
    int m_filterContext = 0;
    std::wstring m_undoLabel, m_redoLabel;
    wxWindow* m_toolRow = nullptr;
};
