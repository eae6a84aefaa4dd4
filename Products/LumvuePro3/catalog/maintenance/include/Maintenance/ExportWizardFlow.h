// What the export's option and destination pages and the optimisation's option page show and
// allow, and the summary page's texts of the two kinds, as rules over the wizard state's choices.
// The pages (maintenance/ui) set their controls from these views. No windows here.
#pragma once

#include <string>

#include "Maintenance/CatalogExport.h"

// The option page (template 6006): radios 6213 folder copy, 6105 folder copy of the selection,
// 6202 text file; option boxes 6177 A (keywords), 6178 B (categories), 6179 C (assets).
class CExportOptionsFlow {
public:
    enum : int { kFolderCopy = 6213, kSelectionCopy = 6105, kTextFile = 6202, kOptionA = 6177, kOptionB = 6178,
                 kOptionC = 6179 };
    struct View {
        int checkedRadio = kFolderCopy;
        bool selectionCopyEnabled = false, textFileEnabled = false;
        bool optionEnabled[3] = {false, false, false};  // A, B, C
        bool optionChecked[3] = {false, false, false};
        bool nextAllowed = true;
    };
    // The page's creation: folder copy checked, the boxes off but showing the options.
    explicit CExportOptionsFlow(ExportChoices& choices);
    void OnActivate();
    void Choose(int radio);
    void ToggleOption(int box);
    const View& Current() const { return m_view; }

private:
    bool HasSelection() const { return !m_choices.selection.empty(); }
    bool AnyOption() const { return m_choices.optionA || m_choices.optionB || m_choices.optionC; }
    void EnableOptions(bool on);

    ExportChoices& m_choices;
    View m_view;
};

// The destination page (template 6185): edit 6219 the folder, edit 6229 the file name (text
// mode), Browse 6226 with title 6020.
class CExportDestinationFlow {
public:
    enum : int { kFolder = 6219, kFileName = 6229, kBrowse = 6226 };
    struct View {
        bool fileNameEnabled = false;
        bool nextAllowed = false;
    };
    explicit CExportDestinationFlow(const ExportChoices& choices) : m_choices(choices) {}
    // On activation, each edit change and after Browse chose a folder.
    View Update(const std::wstring& folder, const std::wstring& fileName) const;

private:
    const ExportChoices& m_choices;
};

// The optimisation's option page (template 6008): boxes 6234 optimise and 6256 orphans; 6247
// enabled with the optimise option; Next while one is set.
struct OptimiseOptionsView {
    bool detailEnabled = false;
    bool nextAllowed = false;
};
OptimiseOptionsView OptimiseOptionsOf(bool optimise, bool orphans);

// The summary page's four texts (controls 6081 to 6084) and the export's list (6085): string ids
// (0 for none), the formatted arguments' ids, and the destination line.
struct MaintenanceSummary {
    unsigned line1 = 0, line1Argument = 0;
    unsigned line2 = 0;
    unsigned line3 = 0, line3Argument = 0;
    std::wstring line4;               // two spaces and the destination
    unsigned list[2] = {0, 0};        // joined by ", "
};
MaintenanceSummary ExportSummaryOf(const ExportChoices& choices);
MaintenanceSummary OptimiseSummaryOf(bool optimise, bool orphans);
