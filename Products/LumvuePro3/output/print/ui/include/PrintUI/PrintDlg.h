// The modal print dialog (template 13000): the kind buttons and format pages on the left, the
// page preview with its page buttons in the middle, the printer and page settings on the right,
// the header, footer and caption pages under the format pages, and the button bar. The print
// component (PrintUI/PrintComponent.h) makes it on its stack, sets the launch mode and kind,
// calls a setup and runs ShowModal.
//
// In launch mode 3 the output page is the one settings tab, and Print writes the sheet's pages to
// image files (ContactSheetOutput.cpp) on the user-interface thread, as the printer jobs do: both
// draw through the toolkit's contexts, which only that thread may use. Print prints the printer kinds through GTK's
// printing (PrintJob.cpp), whose operation draws its pages from the main loop: the job runs on the
// user-interface thread with both workers stopped and the preview painters idle.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "Print/PrintDialogRules.h"
#include "PrintUI/PrintWorkers.h"

class CContactSheetFormatDetailDlg;
class CContactSheetFormatDlg;
class CContactSheetOutputDlg;
class CFullPageFormatDlg;
class CHeaderFooterDlg;
class COverwriteWarning;
class CPageSettingsDlg;
class CPrinterSettingsDlg;
class CLayoutListBox;
class CPrintFonts;
class wxButton;
class wxNotebook;
class wxPanel;
class wxRadioButton;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

class CPrintDlg : public wxDialog, public CPrintDlgCore, private IPrintWorkerHost {
public:
    // The controls of the template, by the ids the pages and tests address.
    static constexpr int kPrintButton = 13019, kResetButton = 13020, kHelpButton = 13022, kCancelButton = 2;
    static constexpr int kPreviewFrame = 13102, kSettingsTabs = 13103, kTextTabs = 13104, kHiddenLink = 13106,
                         kKindBand = 13108;
    static constexpr int kPreviousPage = 13124, kNextPage = 13126, kFirstPage = 13127, kLastPage = 13128,
                         kPageText = 13129;
    static constexpr int kFullPageKindButton = 13138, kContactSheetKindButton = 13140, kLayoutKindButton = 13400;
    static constexpr int kCopiesSpin = 13402, kCopiesLabel = 13403;
    static constexpr int kFullPageFormatPage = 13003, kContactSheetFormatPage = 13004;
    // Polls until every page of the kind is ready, then composes for the first time.
    static constexpr int kFirstCompositionTimer = 1000;
    static constexpr int kFirstCompositionPeriodMs = 500;
    // Copies of each picture in the layout kind.
    static constexpr int kMinCopies = 1, kMaxCopies = 999;
    // The first size, in pixels, until initialisation ends; then this many dialog units.
    static constexpr int kInitialMinWidth = 768, kInitialMinHeight = 610;
    static constexpr int kMinWidthUnits = 512, kMinHeightUnits = 376;

    explicit CPrintDlg(wxWindow* parent);
    ~CPrintDlg() override;

    // Builds the pages for the launch mode, loads the settings and the placement, and runs the
    // dialog; a request that does not show composes, hidden, and ends once the pages are made.
    int ShowModal() override;

    // The help file (the program's folder joined with the request's) and the program's folder,
    // which the launch text's second help file is looked up in.
    void SetHelpPath(std::wstring helpPath, std::wstring programFolder);
    const std::wstring& HelpPath() const { return m_helpPath; }

    int GetPrintKind() const { return m_printKind; }
    // Shows the pages of `kind` (5: the kind of the checked button) and updates the title.
    void SelectPrintKind(int kind);
    void UpdateTitle();
    // The page buttons, the page text and the preview of the current page.
    void UpdatePageControls();
    // Print, while the pages are composed and some exist.
    void EnablePrintButton(bool enable);
    bool HasInvalidNumberChars(std::wstring_view text) const {
        return ::HasInvalidNumberChars(text, m_decimalSeparator);
    }
    bool StopCompositionThread();
    bool StopPreviewThread();
    // The rectangle and the maximised flag under `key`, checked against the displays.
    void LoadWindowPlacement(const std::wstring& key);
    void SaveWindowPlacement(const std::wstring& key);
    // The caption of printing's message boxes: the caller's title, " - " and string 13354.
    std::wstring MessageCaption() const;
    // The command of the help button, and the launch text's help file.
    void ShowHelp();
    void ShowLaunchHelp();
    // The page commands (13127, 13124, 13126, 13128): only once the composition is done.
    void GoToPage(int command);
    // Kind buttons 13138, 13140 and 13400.
    void SwitchPrintKind(int kind);
    // The copies edit's text changed: 1-999 recomposes, anything else is put back in range.
    void OnCopiesText();
    // The cancel paths: both workers stop, the custom sizes and the placement are stored.
    void CancelDialog();
    // A page's accepted change: the pages are composed again, unless a page is still being filled.
    // 0 also clears the contact sheet's preset selection, which the settings no longer equal; 1
    // (a preset applied) keeps it.
    void StartComposition(int keepPresetSelection = 0);
    CContactSheetFormatDetailDlg* ContactSheetDetails() const;
    // The header (0), footer (1) or caption (2) page.
    CHeaderFooterDlg* TextPage(int kind) const { return kind >= 0 && kind < 3 ? m_textPages[kind] : nullptr; }
    // The question the output job asks before it replaces a file; made once, owned here.
    COverwriteWarning& OverwriteWarning();
    CFullPageFormatDlg* SizesPage() const { return m_sizesPage; }
    // The page tab; none in the layout kind and in launch mode 3.
    CPageSettingsDlg* PageSettingsPage() const { return m_pageSettings; }
    CPrinterSettingsDlg* PrinterSettingsPage() const { return m_printerSettings; }

    bool IsLayoutReady() const { return m_layoutReady; }
    bool IsClosing() const { return m_closing; }
    CPrintWorkers& Workers() { return *m_workers; }
    wxWindow* Control(int id) const { return FindWindow(id); }
    // The centre of a window inside the dialog, in the dialog's client area, as its pages lay
    // it out (for the program tests' clicks).
    wxPoint CentreInClientArea(const wxWindow* window) const;
    // The test event of where the text tabs' tabs are; of where the tabs of `tabs` are, `name`.
    void ReportTextTabs() const;
    void ReportTabs(const wxNotebook* tabs, const char* name) const;
    // The page counter's text.
    wxString PageText() const;

    // The preview painters (PrintPainters.cpp) draw the current page into a bitmap of `size`
    // standing for the paper; they answer the pictures drawn and those skipped as busy.
    struct PreviewPaintCount {
        int items = 0;
        int skipped = 0;
    };
    PreviewPaintCount PaintFullPagePreview(wxDC& dc, wxSize size);
    PreviewPaintCount PaintLayoutPreview(wxDC& dc, wxSize size);
    PreviewPaintCount DrawContactSheetPreview(wxDC& dc, wxSize size);
    bool DrawPreviewPicture(wxDC& dc, const PrintItemStruct& item, const RECT& rect, bool crop,
                            PreviewPaintCount& count);
    // The device drawers, on the job's thread once both workers stopped: one thumbnail decoded at
    // its drawn size (with its bevel and edge frame) into `rect` of the context, and a whole
    // contact-sheet page 1:1 (kind 2 moved by the printer's offsets, kind 3 on the output
    // picture's pixels). The page answers the thumbnails drawn; `printer` draws flat shadows.
    bool DrawContactSheetItem(const PrintItemStruct& item, wxDC& dc, const RECT& rect);
    // A full page's item at its place less the printer's offsets: decoded by the twice-the-need
    // rule (at netDPI when set), cut to the request's crop, turned, resampled to its place with
    // nFilter when netDPI is set, colour-managed, cropped by the fit. A layout's item into `rect`
    // of the context: decoded widened by its crop, brought up to netDPI when decoded too small,
    // not colour-managed. Both answer whether the job goes on; a picture that does not decode
    // leaves its place empty.
    bool DrawFullPageItem(const PrintItemStruct& item, wxDC& dc);
    bool DrawLayoutItem(wxDC& dc, const RECT& rect, const PrintItemStruct& item);
    // The pixels as the printer (or the output file) gets them, through the output routines'
    // colour management; the pixels themselves when it is off.
    CDIBPtr ColorManagedForDevice(CPrintImage& image, const CDIBPtr& picture);
    int DrawContactSheetPage(wxDC& dc, int pageNumber, bool printer);
    // One page of the print job on a printer's context whose paper is `paper` (GetPaperRectPixels:
    // from the printable corner): the composed page scaled from the page's resolution to the
    // context's. Whether the job goes on.
    bool PrintPage(wxDC& dc, int pageNumber, const wxRect& paper);
    // Prints the pages `first` to `last` on the printer tab's printer; false when the document
    // did not start (the toolkit's dialog cancelled, or a failure). A job cancelled after it
    // started answers true: it ends the dialog.
    bool RunPrintJob(int first, int last);
    // A request that shows nothing prints its composed pages on this thread once they are done.
    void PrintComposedWithoutShowing();
    bool IsPrintJobRunning() const { return m_printJobRunning; }
    // The header and footer of page `pageNumber` and the captions of its items, in the kind's
    // fonts and colours at their composed page pixels; `origin` is what the context's (0, 0)
    // stands for (a printer's offsets). Read only once the pages are composed.
    void DrawPageTexts(wxDC& dc, const CPrintFonts& fonts, const PrintPageStruct& page, int pageNumber, POINT origin);
    // The current page's texts over a preview of `size`, scaled as its pictures are.
    void DrawPreviewTexts(wxDC& dc, wxSize size, const PrintPageStruct& page);
    // Null while a composition runs.
    const PrintPageStruct* CurrentPreviewPage() const;

    bool m_metric = false;
    double m_unitFactor = 1.0;
    std::wstring m_decimalSeparator = L".";
    // The contact sheet's output folder, file name and image map (the output page's).
    std::wstring m_outputFolder, m_outputFileName, m_imageMapFileName;
    // The encoder's settings block for the chosen output format (malloc'd); none until the
    // settings button reads or edits it, and forgotten when the format changes.
    std::unique_ptr<void, void (*)(void*)> m_encoderSettings{nullptr, &std::free};
    // The output page of launch mode 3; null otherwise.
    CContactSheetOutputDlg* OutputPage() const { return m_outputPage; }
    // Writes every page of the output kind to its numbered image file (and image map); false
    // when the run ended early with the dialog left open.
    bool WriteContactSheetImages();
    // The page whose image the output job is encoding; 0 between encodings.
    int m_encodingPage = 0;

private:
    // IPrintWorkerHost.
    wxWindow* OwnerWindow() override { return this; }
    RECT PreviewPageRect() override;
    std::unique_ptr<ITextMeasure> CreateCompositionMeasure() override;
    const CLayout* SelectedLayout() override;
    bool IsReadyToCompose() override;
    void EnablePrint(bool enable) override { EnablePrintButton(enable); }
    void RefreshPreview(const RECT& rect, bool now) override;
    void OnCompositionStarted(uint32_t run) override;
    void OnPagesComposed() override;
    void PrintWithoutShowing() override;
    void OnDefaultsReset() override;

    // Reads the settings and makes the controls, once, before the dialog shows (not the toolkit's
    // InitDialog, which ShowModal calls as well).
    void PrepareDialog();
    void CreateControls();
    void FillSettingsTabs();
    void AddPageSettingsPage();
    void FillLayoutList();
    void ShowKindControls();
    void LayoutControls();
    wxRect PreviewFrameRect() const;
    void StartFirstComposition();
    void OnPrint();
    // Print in the output kind: the names checked, then the files written.
    void OnWriteOutput();
    // Before a job: the decoded pictures go unless the request keeps them.
    void DropDecodedImages();
    void OnPaintPreview();
    void OnTimer(wxTimerEvent& event);
    std::wstring PlacementKey() const;
    wxSize DialogUnits(int x, int y) const { return ConvertDialogToPixels(wxSize(x, y)); }

    std::unique_ptr<CPrintWorkers> m_workers;
    std::wstring m_helpPath, m_programFolder;
    bool m_layoutReady = false;
    bool m_initialised = false;
    bool m_closing = false;
    bool m_printAllowed = false;
    bool m_firstCompositionStarted = false;
    bool m_composedOnce = false;  // a composition of this dialog's life was done
    bool m_layoutsFilled = false;
    bool m_printJobRunning = false;
    // The print job's fonts for its context, while it draws a page.
    const CPrintFonts* m_jobFonts = nullptr;
    int m_leftColumn = 153, m_rightColumn = 167;  // dialog units
    WindowPlacementStruct m_placement{{0, 0, 768, 610}, 1};
    wxTimer m_firstCompositionTimer;
    // The loop of a request that does not show.
    class wxGUIEventLoop* m_hiddenLoop = nullptr;
    bool m_printedWithoutShowing = false;

    wxWindow* m_preview = nullptr;
    wxButton *m_print = nullptr, *m_reset = nullptr, *m_help = nullptr, *m_cancel = nullptr;
    wxButton *m_first = nullptr, *m_previous = nullptr, *m_next = nullptr, *m_last = nullptr;
    wxTextCtrl* m_pageText = nullptr;
    wxRadioButton *m_fullPageKind = nullptr, *m_contactSheetKind = nullptr, *m_layoutKind = nullptr;
    wxWindow* m_kindBand = nullptr;
    wxPanel *m_fullPageFormat = nullptr, *m_contactSheetFormat = nullptr;
    CFullPageFormatDlg* m_sizesPage = nullptr;
    CContactSheetFormatDlg* m_sheetFormat = nullptr;
    CHeaderFooterDlg* m_textPages[3] = {};
    COverwriteWarning* m_overwriteWarning = nullptr;
    CPageSettingsDlg* m_pageSettings = nullptr;
    CPrinterSettingsDlg* m_printerSettings = nullptr;
    CContactSheetOutputDlg* m_outputPage = nullptr;
    wxNotebook *m_settingsTabs = nullptr, *m_textTabs = nullptr;
    CLayoutListBox* m_layoutList = nullptr;
    wxStaticText* m_copiesLabel = nullptr;
    wxTextCtrl* m_copiesEdit = nullptr;
    wxSpinButton* m_copiesSpin = nullptr;
};
