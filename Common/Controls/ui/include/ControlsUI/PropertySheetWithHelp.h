// The wizard sheet of every wizard: a wxWizard with a help button and context help per
// control. `HelpIds` is a table of (control id, topic id) pairs ended by a zero pair; F1 on a
// control of the wizard opens the help file at that control's topic.
//
// In its Wizard97 form the sheet runs CWizard97Page pages: interior pages under a header band
// (title, subtitle, header bitmap at the right), the welcome and finish pages beside the
// watermark; each page hears the notifications in the Windows order (set-active, back, next,
// finish, query-cancel, help) and may answer a template id to jump there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/wizard.h>

class CWizard97Page;

// Opens `helpFile` for `command` (HH_HELP_CONTEXT with a topic id, HH_TP_HELP_WM_HELP with a
// table of pairs). 0 when no help shows; once a help book cannot be found, help stays off for
// the rest of the process (so a missing book does not cost a failing load per key press).
int ShowHtmlHelp(wxWindow* owner, const std::wstring& helpFile, uint32_t command, uintptr_t data);

// Windows themes the tab pages of some wizards; the toolkit draws them themed already.
inline void EnableTabPageThemes(const std::vector<wxWindow*>&) {}

// The buttons a page asks for (SetWizardButtons) and those it presses (PressButton).
inline constexpr int PSWIZB_BACK = 0x1, PSWIZB_NEXT = 0x2, PSWIZB_FINISH = 0x4, PSWIZB_DISABLEDFINISH = 0x8;
enum class WizardButton { Back, Next, Cancel };

class CPropertySheetWithHelp : public wxWizard {
public:
    // `helpFile`: the operation's help file; `helpContext`: the topic of the help button.
    CPropertySheetWithHelp(wxWindow* parent, const wxString& caption, const std::wstring& helpFile,
                           uint32_t helpContext, const wxBitmap& bitmap);
    // The Wizard97 form: the watermark of the exterior pages and the header bitmap.
    struct Wizard97 {
        wxBitmap watermark, header;
    };
    CPropertySheetWithHelp(wxWindow* parent, const wxString& caption, const std::wstring& helpFile, Wizard97 style);

    // Wizard97: the pages in their order (the sheet's children), and the run from the first;
    // true when the user finished.
    void AddPage(CWizard97Page* page);
    bool RunWizard97();
    const std::vector<CWizard97Page*>& Pages() const { return m_pages; }
    CWizard97Page* FindPage(int templateId) const;
    const Wizard97& Style() const { return m_style; }

    // Enables Back and Next (or Finish, which takes Next's place) as the flags say.
    void SetWizardButtons(int flags);
    // Presses a button after the current handler has returned, enabled or not.
    void PressButton(WizardButton button);
    // The Cancel button and the close box (Escape follows Cancel).
    void EnableCancel(bool enable);
    // After a step that cannot be undone: Cancel no longer offers to undo it.
    void CancelToClose() { EnableCancel(false); }

    // Null: no context help. The table stays the owner's.
    const uint32_t* HelpIds = nullptr;

    // The topic `HelpIds` gives a control, or 0.
    uint32_t TopicOf(int controlId) const;
    const std::wstring& GetHelpFile() const { return m_helpFile; }

    // The buttons the run pattern switches.
    wxWindow* GetNextButton() const { return FindWindow(wxID_FORWARD); }
    wxWindow* GetBackButton() const { return FindWindow(wxID_BACKWARD); }
    wxWindow* GetCancelButton() const { return FindWindow(wxID_CANCEL); }

private:
    friend class CWizard97Page;
    void BindHelp();
    void OnHelp(wxHelpEvent& event);
    void OnBeforeChange(wxWizardEvent& event);

    std::wstring m_helpFile;
    uint32_t m_helpContext = 0;
    Wizard97 m_style;
    std::vector<CWizard97Page*> m_pages;
    // The page a Next or Back answered, while the change to it runs.
    const CWizard97Page* m_jumpFrom = nullptr;
    CWizard97Page* m_jumpTo = nullptr;
    bool m_cancelEnabled = true;
};

// A page of the Wizard97 form. Its controls go on Body(), under the header band of an interior
// page or beside the watermark of an exterior one (no header title).
class CWizard97Page : public wxWizardPage {
public:
    CWizard97Page(CPropertySheetWithHelp& sheet, int templateId, unsigned headerTitle = 0, unsigned headerSubtitle = 0);

    int GetTemplateId() const { return m_templateId; }
    wxWindow* Body() const { return m_body; }
    CPropertySheetWithHelp& Sheet() const { return m_sheet; }
    bool IsExterior() const { return m_headerTitle == 0; }

    // Shown: the page sets its buttons. False is not honoured here (the page shows anyway).
    virtual bool OnSetActive() { return true; }
    // Next and Back: 0 for the page beside it, a template id to jump there, -1 to stay.
    virtual int OnWizardNext() { return 0; }
    virtual int OnWizardBack() { return 0; }
    // Finish on the last page: false keeps the wizard open.
    virtual bool OnWizardFinish() { return true; }
    // Cancel, Escape or the close box: false keeps the wizard open.
    virtual bool OnQueryCancel() { return true; }
    virtual void OnHelp() {}

    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;

private:
    wxWizardPage* Neighbour(int step) const;

    CPropertySheetWithHelp& m_sheet;
    const int m_templateId;
    const unsigned m_headerTitle;
    wxWindow* m_body = nullptr;
};
