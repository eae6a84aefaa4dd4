// The start-up wizard: the program's own HTML pages with a menu of them on the left, two panels of
// preferences in their place on pages 9 and 10, Back and Next below, and a check box that says
// whether the wizard opens when the program starts.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "Browser/StartupWizardRules.h"
#include "ControlsUI/VykRadioButton.h"

class COptions;
class CGlobalOptions;
class CStartupHTMLCtrl;
class CStartupMenuBarCtrl;
class CStartupWizardDlg;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;

// The wizard's own colours: its background and the panels'.
inline const wxColour kStartupWizardColour(239, 235, 222);
inline const wxColour kStartupPanelColour(64, 64, 64);

class CStartupPanelDlg : public wxPanel {
public:
    CStartupPanelDlg(CStartupWizardDlg* wizard, int templateId);
    // Shows the page in the panel (only the HTML panel has pages).
    virtual void ShowPage(int page) { (void)page; }

protected:
    // A static text of the panel: white on the panel colour.
    wxStaticText* AddText(int id, const wxString& text, long style = 0);
    wxStaticText* AddTitle(const wxString& text);
    CStartupWizardDlg* m_wizard;
};

// Panel 0: the page's HTML file, filling the panel, in a web view made for the first page shown.
class CStartupHTMLDlg : public CStartupPanelDlg {
public:
    explicit CStartupHTMLDlg(CStartupWizardDlg* wizard);
    // Makes the web view when it shows its first page.
    void ShowPage(int page) override;
    // Null until the panel has shown a page.
    CStartupHTMLCtrl* Html() const { return m_html.get(); }

private:
    std::unique_ptr<CStartupHTMLCtrl> m_html;
};

// Panel 1 (page 9): the default folder the browser starts in, and whether it starts in the last.
class CStartupPrefs1Dlg : public CStartupPanelDlg {
public:
    static constexpr int kTemplate = 21524, kFolderTextId = 21529, kStartInLastId = 3201, kChooseId = 21530;
    static constexpr int kChooserTitleString = 1015;
    explicit CStartupPrefs1Dlg(CStartupWizardDlg* wizard);
    // What the folder chooser's answer does: a folder other than the default one becomes it.
    void ChooseFolder(const std::wstring& path);
    std::wstring FolderText() const;

private:
    void ShowDefaultFolder();
    wxStaticText* m_folder;
    wxCheckBox* m_startInLast;
};

// Panel 2 (page 10): the backup reminder's interval.
class CStartupPrefs3Dlg : public CStartupPanelDlg {
public:
    static constexpr int kTemplate = 21603, kReminderListId = 21520;
    explicit CStartupPrefs3Dlg(CStartupWizardDlg* wizard);
    wxChoice* ReminderList() const { return m_list; }
    // What a confirmed selection stores.
    void ApplySelection(int entry);

private:
    wxChoice* m_list;
};

// A radio button of the panels: the toolkit's mark in the left 16 pixels, the caption in white
// on the panel colour.
class CStartupRadioButton : public CVykRadioButton {
public:
    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                long style = 0);
};

class CStartupWizardDlg : public wxDialog {
public:
    static constexpr int kTemplate = 21522, kHtmlTemplate = 21523;
    static constexpr int kBackId = 21515, kNextId = 21517, kShowAtStartId = 21521;
    static constexpr int kMenuWidthString = 21533;
    static constexpr int kButtonStripHeight = 45;

    // `options`: the application's first option container, or null. `folder`: the resource folder
    // whose "startup" holds the pages.
    CStartupWizardDlg(wxWindow* parent, bool viewer, bool foundCatalog, COptions* options, CGlobalOptions* global,
                      std::filesystem::path folder);
    ~CStartupWizardDlg() override;

    // Makes the three panels in their table's order.
    void AddPanels();
    // What the frame does for the pages' two actions (21525, 21526); the viewer's wizard has none.
    void SetFrameAction(std::function<void(int command)> action) { m_frameAction = std::move(action); }

    struct PanelInfo {
        std::unique_ptr<CStartupPanelDlg> panel;
        int templateId;
    };

    bool IsViewer() const { return m_viewer; }
    COptions* Options() const { return m_options; }
    const std::filesystem::path& Folder() const { return m_folder; }
    void SetChanged() { m_changed = true; }
    bool IsChanged() const { return m_changed; }
    int CurrentPage() const { return m_pager.Current(); }
    int LastPage() const { return m_pager.Last(); }
    int ShownPanel() const { return m_shownPanel; }
    CStartupPanelDlg* Panel(int index) const;
    CStartupMenuBarCtrl* Menu() const { return m_menu.get(); }
    wxButton* BackButton() const { return m_back; }
    wxButton* NextButton() const { return m_next; }

    // Shows `page` with `panel`, the menu marking it.
    void GoToPage(int page, int panel);
    void Back();
    void Next();

private:
    void OnGoToPage(wxCommandEvent& event);
    void OnPageAction(int command);
    void OnShowAtStart();
    void OnOk();
    void UpdateButtons();
    // The test event log hears of each page shown.
    void TellPage() const;
    wxRect MenuRect() const;
    wxRect PanelRect() const;

    bool m_viewer;
    bool m_foundCatalog;
    COptions* m_options;
    CGlobalOptions* m_global;
    std::filesystem::path m_folder;
    bool m_changed = false;
    StartupPager m_pager;
    int m_shownPanel = 0;
    std::unique_ptr<CStartupMenuBarCtrl> m_menu;
    std::vector<PanelInfo> m_panels;
    wxButton* m_back;
    wxButton* m_next;
    wxCheckBox* m_showAtStart;
    std::function<void(int)> m_frameAction;
};
