/*
 * Runs the batch filter wizard from its settings to the finish page. RunBatchFilter keeps one
 * CBatchFilter on its stack, loads its settings and hands it by reference to the settings page,
 * the progress page and the finish page, so what the first page or the options dialog changes is
 * what the run uses. ProcessItem filters one file per call, and the output paths and the log stay
 * in the filter until the wizard has closed. Settings are stored only after a finished run with
 * SaveAsDefault on.
 */
#include "BatchClassicUI/FilterWizard.h"

#include <wx/sizer.h>

#include "BatchClassicUI/BatchRunPages.h"
#include "BatchClassicUI/OutputOptionsDialog.h"
#include "ControlsUI/PropertySheetWithHelp.h"
#include "BatchClassicUI/QuestionBox.h"
#include "Foundation/TestEvents.h"

namespace {

constexpr uint32_t kFilterHelpContext = 1000;
constexpr uint32_t kOptionsHelpContext = 1050;

// The options dialog of the filter: the shared output options, its check boxes and the JPEG
// options of its outputs.
void ShowFilterOptions(wxWindow* parent, CBatchFilter& filter) {
    enum : int {
        kKeepModified = 4499, kSaveAsDefault = 4500, kAutoClose = 4504, kCatalogInfo = 4688, kMetadata = 4687
    };
    // The dialog reads and writes the filter through the pointers in these options, so the filter
    // must outlive it. The output pointers, which TakeOutputSettings supplies, have to be set
    // before the dialog is built.
    BatchOutputOptions options;
    options.caption = L"Exposure Options";
    options.name = "BatchFilterOptionsDialog";
    options.events = "filter";
    options.helpContext = kOptionsHelpContext;
    TakeOutputSettings(options, filter);
    options.boxes = {{kKeepModified, L"Keep the &last-modified dates", &filter.SaveLastModified},
                     {kCatalogInfo, L"Carry the &catalog information over", &filter.SaveDBInfo},
                     {kMetadata, L"Keep the &metadata", &filter.SaveMetadata},
                     {kAutoClose, L"Close the wizard &when done", &filter.AutoClose},
                     {kSaveAsDefault, L"Save these settings as the &default", &filter.SaveAsDefault}};
    // The parameters are fetched when the button is pressed, not here. options.events must already
    // be set, as the call copies it.
    AddJpegOptionsButton(options, [&filter] { return filter.GetEncoderParams(); },
                         [&filter] { filter.StoreEncoderParamsIfDefault(); });
    CBatchOutputOptionsDialog dialog(parent, filter, std::move(options));
    dialog.ShowModal();
}

class CFilterProgressDialog : public CBatchProgressPage {
public:
    CFilterProgressDialog(CPropertySheetWithHelp* sheet, CBatchFilter& filter)
        : CBatchProgressPage(sheet, filter, filter.AutoClose), m_filter(filter) {
        SetName("BatchFilterProgressDialog");
    }

protected:
    void ProcessItem(int index) override {
        const BatchPageProgress progress = ItemProgress();
        // The result goes to the test event only; a file that was not filtered does not end the
        // run from here.
        const bool filtered = m_filter.FilterFile(index, progress, this);
        test_events::Event("batch filter item done")
            .Add("index", index)
            .Add("filtered", filtered)
            .Add("skipped", m_filter.IsSkipped(index));
    }

private:
    CBatchFilter& m_filter;
};

class CFilterFinishDialog : public CBatchFinishPage {
public:
    CFilterFinishDialog(CPropertySheetWithHelp* sheet, CBatchFilter& filter) : CBatchFinishPage(sheet, filter) {
        SetName("FilterFinishDialog");
    }
};

}  // namespace

bool RunBatchFilter(wxWindow* parent, IBrowser* browser, CDirRefTable* items, CDirRefTable* changed,
                    CDirRefTable* added, CDirRefTable* removed, const std::wstring& registryKey,
                    const std::wstring& defaultFolder, const std::wstring& filterId, BatchFilterDialogFactory factory) {
    // Declared before the sheet, so that the filter and the questions outlive the pages that refer
    // to them.
    CBatchFilter filter(browser, changed, added, removed, L"LumvuePro3.chm");
    CBatchDialogQuestions questions;
    filter.SetQuestions(&questions);
    filter.FilterId = filterId;
    // Comes before the pages are made, because their constructors already read the filter.
    filter.LoadSettings(registryKey, defaultFolder, items);
    CPropertySheetWithHelp sheet(parent, BatchText(kTextFilterCaption, L"Exposure"), filter.HelpFile,
                                 kFilterHelpContext, wxNullBitmap);
    sheet.SetName("FilterWizard");
    auto* page = new CFilterDialog(&sheet, filter, std::move(factory));
    auto* progress = new CFilterProgressDialog(&sheet, filter);
    auto* finish = new CFilterFinishDialog(&sheet, filter);
    // Chain returns the page it was given, so the second call links progress to finish.
    page->Chain(progress).Chain(finish);
    page->Bind(wxEVT_BUTTON, [page, &filter](wxCommandEvent&) { ShowFilterOptions(page, filter); },
               CFilterDialog::kOptions);
    sheet.GetPageAreaSizer()->Add(page);
    sheet.SetPageSize(sheet.FromDIP(wxSize(630, 500)));
    const bool finished = sheet.RunWizard(page);
    if (finished && filter.SaveAsDefault) filter.SaveSettings();
    test_events::Event("batch filter")
        .Add("finished", finished)
        .Add("filtered", int(filter.OutputPaths.size()))
        .Add("log", int(filter.GetLog().size()));
    return finished;
}
