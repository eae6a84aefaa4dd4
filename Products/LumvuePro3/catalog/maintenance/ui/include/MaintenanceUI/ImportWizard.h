// The import of another catalog as a Wizard97 sheet over one CCatalogImport, which does the work
// (Maintenance/CatalogImport.h): the source page (a catalog folder or an XML catalog file, and
// the optimisation after it), the progress page's rows and the finish page's text. The control
// ids are the pages' window ids.
#pragma once

#include <functional>
#include <string>

#include <wx/font.h>

#include "ControlsUI/PropertySheetWithHelp.h"
#include "Foundation/TestEvents.h"
#include "Maintenance/CatalogImport.h"

class wxCheckBox;
class wxGauge;
class wxRadioButton;
class wxTextCtrl;

enum : unsigned {
    kImportSourcePage = 6007, kImportProgressPage = 6008, kImportFinishPage = 6009,
    kImportWizardCaption = 6080, kImportSourceTitle = 6081, kImportSourceSubtitle = 6082,
    kImportProgressTitle = 6083, kImportProgressSubtitle = 11525, kImportDone = 6085, kImportFailed = 6086,
    kImportFolderTitle = 6154, kImportFileTitle = 6155, kImportOptimiseFailed = 6088, kImportRowImport = 11523,
    kImportRowOptimise = 11524, kImportUnchanged = 6090,
};

// Answers the Browse button: the chosen folder or file, empty when none was chosen.
using ImportSourceChooser = std::function<std::wstring(wxWindow* parent, bool fileMode, const std::wstring& start)>;

class CImportWizard : public CPropertySheetWithHelp {
public:
    static constexpr unsigned kHelpTopic = 4220;
    CImportWizard(wxWindow* parent, CCatalogImport& import, const std::wstring& helpFile, ImportSourceChooser chooser);
    CCatalogImport& Import() const { return m_import; }
    CatalogImportChoice& Choice() { return m_choice; }
    const ImportSourceChooser& Chooser() const { return m_chooser; }
    // The source page's refusals go here when set (tests), else to a message box.
    void SetWarning(std::function<void(unsigned)> warn) { m_warn = std::move(warn); }
    const std::function<void(unsigned)>& Warning() const { return m_warn; }
    const wxFont& GetTitleFont();

private:
    CCatalogImport& m_import;
    CatalogImportChoice m_choice;
    ImportSourceChooser m_chooser;
    std::function<void(unsigned)> m_warn;
    wxFont m_titleFont;
};

// Runs the wizard over `import`; true when an import was made. The drive mapping dialog opens
// over the sheet when a source root has no counterpart.
bool RunImportWizard(CCatalogImport& import, wxWindow* parent, const std::wstring& helpFile,
                     ImportSourceChooser chooser = {});

// What every page shares: the engine and the help topic.
class CImportPage : public CWizard97Page {
public:
    CImportPage(CImportWizard& sheet, int templateId, unsigned headerTitle = 0, unsigned headerSubtitle = 0);
    bool OnSetActive() override;
    void OnHelp() override;

protected:
    CImportWizard& Wizard() const { return m_wizard; }
    virtual void Describe(test_events::Event&) {}

private:
    CImportWizard& m_wizard;
};

class CImportSourcePage : public CImportPage {
public:
    enum : int { kSource = 6178, kFolder = 6213, kFile = 6202, kOptimise = 6110, kBrowse = 6226, kFileHint = 6229 };
    explicit CImportSourcePage(CImportWizard& sheet);
    bool OnSetActive() override;
    int OnWizardNext() override;
    void Describe(test_events::Event& event) override;
    // Whether Next is offered: the text names an existing folder, or in file mode a file.
    bool SourceReady() const;

private:
    // A refusal of Next: the sheet's warning.
    void Warn(unsigned id);
    void ShowMode();
    void Browse();

    wxTextCtrl* m_source = nullptr;
    wxRadioButton *m_folder = nullptr, *m_file = nullptr;
    wxCheckBox* m_optimise = nullptr;
};

class CImportProgressPage : public CImportPage, public CCatalogImportPage {
public:
    enum : int { kBar = 6351, kFirstIcon = 6056, kFirstRow = 6368 };
    explicit CImportProgressPage(CImportWizard& sheet);
    bool OnSetActive() override;
    int OnWizardNext() override { return m_running ? -1 : 0; }
    bool OnQueryCancel() override { return !m_running; }
    void Describe(test_events::Event& event) override;

    void SetRow(int row, Row state) override;
    void SetProgress(int percent) override;

private:
    void RunImport();

    wxGauge* m_bar = nullptr;
    bool m_started = false, m_running = false;
};

class CImportFinishPage : public CImportPage {
public:
    enum : int { kTitle = 11034, kText = 11035 };
    explicit CImportFinishPage(CImportWizard& sheet);
    bool OnSetActive() override;
    void Describe(test_events::Event& event) override;
};
