/*
 * Holds the rules of the export and optimisation wizard pages apart from their windows. The option
 * flow writes the user's clicks into ExportChoices and keeps a view of what is checked, enabled
 * and allowed next; the destination flow decides whether its page is complete. The summary
 * functions then turn the final choices into string numbers and texts for the last page.
 */
#include "Maintenance/ExportWizardFlow.h"

namespace {

enum SummaryString : unsigned {
    kSummaryExport = 6138, kSummaryDestination = 6067, kSummaryWholeCopy = 6059, kSummarySelectionCopy = 11504,
    kSummaryText = 6228, kSummaryTextWithAssets = 11502, kSummaryAssetsOnly = 11503, kSummaryCategories = 6238,
    kSummaryKeywords = 6233, kSummaryOptimise = 6078, kSummaryOrphans = 6140, kSummaryYes = 6141, kSummaryNo = 6142,
};

}  // namespace

CExportOptionsFlow::CExportOptionsFlow(ExportChoices& choices) : m_choices(choices) {
    m_view.checkedRadio = kFolderCopy;
    // The options belong to the text file, so they start disabled under the folder copy but still
    // show their stored state.
    EnableOptions(false);
    m_view.optionChecked[0] = m_choices.optionA != 0;
    m_view.optionChecked[1] = m_choices.optionB != 0;
    m_view.optionChecked[2] = m_choices.optionC != 0;
}

void CExportOptionsFlow::EnableOptions(bool on) {
    m_view.optionEnabled[0] = m_view.optionEnabled[1] = on;
    // The third option also needs a selection, whichever radio button is on.
    m_view.optionEnabled[2] = on && HasSelection();
}

void CExportOptionsFlow::OnActivate() {
    m_view.textFileEnabled = true;
    m_view.selectionCopyEnabled = HasSelection();
    // Looks at the selection again on each visit. This only takes the third option away; Choose
    // enables it.
    if (!HasSelection()) m_view.optionEnabled[2] = false;
    m_view.nextAllowed = m_choices.mode != 1 || AnyOption();
}

void CExportOptionsFlow::Choose(int radio) {
    m_view.checkedRadio = radio;
    m_choices.mode = radio == kTextFile ? 1 : 0;
    // The variant is 0 for the whole folder copy alone. A text file also gets 1, which the summary
    // ignores in mode 1.
    m_choices.variant = radio == kFolderCopy ? 0 : 1;
    EnableOptions(radio == kTextFile);
    m_view.nextAllowed = radio != kTextFile || AnyOption();
}

void CExportOptionsFlow::ToggleOption(int box) {
    int* option = box == kOptionA ? &m_choices.optionA : box == kOptionB ? &m_choices.optionB : &m_choices.optionC;
    *option = *option ? 0 : 1;
    // The box numbers must follow one another from kOptionA, since their distance is the index
    // into the view.
    m_view.optionChecked[box - kOptionA] = *option != 0;
    // No test of the mode is needed, as the boxes are enabled only for a text file, which needs at
    // least one option.
    m_view.nextAllowed = AnyOption();
}

CExportDestinationFlow::View CExportDestinationFlow::Update(const std::wstring& folder,
                                                            const std::wstring& fileName) const {
    const bool text = m_choices.mode == 1;
    // A folder is enough for a copy; a text file needs a name as well.
    return {text, !folder.empty() && (!text || !fileName.empty())};
}

// The second flag is set as soon as either task is chosen.
OptimiseOptionsView OptimiseOptionsOf(bool optimise, bool orphans) { return {optimise, optimise || orphans}; }

MaintenanceSummary ExportSummaryOf(const ExportChoices& choices) {
    MaintenanceSummary summary;
    summary.line1 = kSummaryExport;
    summary.line3 = kSummaryDestination;
    std::wstring destination = choices.path;
    if (choices.mode == 1) {
        // The third option alone gives the assets-only line, together with another one the
        // text-with-assets line, and without it the plain text line.
        summary.line2 = !choices.optionC                         ? kSummaryText
                        : (choices.optionA || choices.optionB) ? kSummaryTextWithAssets
                                                                : kSummaryAssetsOnly;
        int n = 0;
        // The list is filled without gaps, so with optionA alone the keywords take the first
        // place.
        if (choices.optionB) summary.list[n++] = kSummaryCategories;
        if (choices.optionA) summary.list[n++] = kSummaryKeywords;
        // "/out" and "/out/" both lead to "/out/list.txt" for the file name "list.txt".
        if (destination.empty() || destination.back() != L'/') destination += L'/';
        destination += choices.fileName;
    } else {
        summary.line2 = choices.variant ? kSummarySelectionCopy : kSummaryWholeCopy;
    }
    summary.line4 = L"  " + destination;
    return summary;
}

MaintenanceSummary OptimiseSummaryOf(bool optimise, bool orphans) {
    MaintenanceSummary summary;
    summary.line1 = kSummaryOptimise;
    summary.line1Argument = optimise ? kSummaryYes : kSummaryNo;
    summary.line3 = kSummaryOrphans;
    summary.line3Argument = orphans ? kSummaryYes : kSummaryNo;
    return summary;
}
