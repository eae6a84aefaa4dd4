#include "PrintUI/PrintJob.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>

#include <wx/dcmemory.h>
#include <wx/dcprint.h>
#include <wx/gtk/print.h>
#include <wx/print.h>

#include "Foundation/RegistryKey.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/WindowHelpers.h"
#include "PrintUI/ContactSheetFormatPage.h"
#include "PrintUI/PrintDlg.h"
#include "PrintUI/PrintDocument.h"
#include "PrintUI/PrintDrawing.h"
#include "PrintUI/PrintSizesPage.h"
#include "PrintUI/PrinterSettingsPage.h"

namespace {

// Far beyond any composition: a stored range past it is no range of ours.
constexpr int kMaxStoredPage = 1000000;
// Ours: the template's number names a tab here.
constexpr UINT kPrinterNotUsableText = 13439;

GtkPrintSettings* SettingsFromKeyFile(const std::string& text) {
    GtkPrintSettings* settings = nullptr;
    if (!text.empty()) {
        GKeyFile* file = g_key_file_new();
        if (g_key_file_load_from_data(file, text.data(), text.size(), G_KEY_FILE_NONE, nullptr))
            settings = gtk_print_settings_new_from_key_file(file, nullptr, nullptr);
        g_key_file_free(file);
    }
    return settings ? settings : gtk_print_settings_new();
}

// One page after another from the range; the job stops at a drawer's stop or the progress
// window's Cancel. The toolkit sees the range as a whole document of its own: its page ranges
// count the pages of the document it was told of, so page p of it is page first + p - 1 of ours.
class PrintJobPrintout : public wxPrintout {
public:
    PrintJobPrintout(CPrintDlg& dlg, int first, int last)
        : wxPrintout(wxString(dlg.m_request.title)), m_dlg(dlg), m_first(first), m_count(last - first + 1) {}

    bool HasPage(int page) override { return page >= 1 && page <= m_count; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
        *minPage = *from = 1;
        *maxPage = *to = m_count;
    }
    bool OnBeginDocument(int, int) override {
        m_started = StartPrintDocument(*GetDC(), m_dlg.m_request, m_dlg.GetParent()) == 1;
        return m_started;
    }
    void OnEndDocument() override {
        EndPrintDocument(*GetDC());
        m_ended = true;
    }
    bool OnPrintPage(int page) override {
        if (m_stopped) return false;
        // A program test holds the job as its second page begins, the progress window still
        // answering, to press Cancel while the job runs.
        if (page == 2) test_events::HoldWhileAsked("print page", [](void*) { return !ContinuePrinting(); });
        // A Cancel pressed since the last page draws no more pages.
        if (!ContinuePrinting()) {
            m_stopped = true;
            CancelOperation();
            return false;
        }
        const bool goOn = m_dlg.PrintPage(*GetDC(), m_first + page - 1, GetPaperRectPixels());
        ++m_printed;
        m_stopped = !goOn || !ContinuePrinting();
        if (m_stopped) CancelOperation();
        return !m_stopped;
    }

    // The print data's toolkit side, which the printer's copies share and which is told the
    // operation.
    wxGtkPrintNativeData* m_native = nullptr;
    bool m_started = false;
    bool m_ended = false;
    bool m_stopped = false;
    int m_printed = 0;

private:
    // The toolkit goes on with blank pages after a page that stops (it does not read the
    // answer): its GTK operation is cancelled, so that no further sheet is printed.
    void CancelOperation() {
        GtkPrintOperation* operation = m_native ? m_native->GetPrintJob() : nullptr;
        if (operation) gtk_print_operation_cancel(operation);
    }

    CPrintDlg& m_dlg;
    int m_first, m_count;
};

// A print that shows no window cannot reach GTK's file printer, which only its dialog offers:
// GTK's own operation exports the pages to the print data's file instead, drawn on the toolkit's
// printer context as wxPrinter draws them. The operation runs to its end on this thread.
class ExportRun {
public:
    ExportRun(wxPrintout& printout, wxPrintData& data) : m_printout(printout), m_data(data) {}

    bool Run(const wxString& file) {
        m_data.ConvertToNative();
        auto* native = dynamic_cast<wxGtkPrintNativeData*>(m_data.GetNativeData());
        if (!native || file.empty()) return false;
        m_native = native;
        GtkPrintOperation* operation = gtk_print_operation_new();
        native->SetPrintJob(operation);
        GtkPrintSettings* settings = native->GetPrintConfig();
        gtk_print_operation_set_print_settings(operation, settings);
        GtkPageSetup* setup = gtk_page_setup_new();
        if (GtkPaperSize* paper = gtk_print_settings_get_paper_size(settings)) {
            gtk_page_setup_set_paper_size(setup, paper);
            gtk_paper_size_free(paper);
        }
        gtk_page_setup_set_orientation(setup, gtk_print_settings_get_orientation(settings));
        gtk_print_operation_set_default_page_setup(operation, setup);
        g_object_unref(setup);
        gtk_print_operation_set_export_filename(operation, file.utf8_str());
        g_signal_connect(operation, "begin-print", G_CALLBACK(&ExportRun::OnBegin), this);
        g_signal_connect(operation, "draw-page", G_CALLBACK(&ExportRun::OnDraw), this);
        g_signal_connect(operation, "end-print", G_CALLBACK(&ExportRun::OnEnd), this);
        GError* error = nullptr;
        const GtkPrintOperationResult result =
            gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, &error);
        if (error) g_error_free(error);
        native->SetPrintJob(nullptr);
        native->SetPrintContext(nullptr);
        m_printout.SetDC(nullptr);
        m_dc.reset();
        g_object_unref(operation);
        return result == GTK_PRINT_OPERATION_RESULT_APPLY && m_begun;
    }

private:
    static void OnBegin(GtkPrintOperation* operation, GtkPrintContext* context, gpointer self) {
        auto& run = *static_cast<ExportRun*>(self);
        // The print data takes the operation's settings, its resolution among them, which the
        // context is made for.
        run.m_native->SetPrintConfig(gtk_print_operation_get_print_settings(operation));
        run.m_data.ConvertFromNative();
        run.m_native->SetPrintContext(context);
        run.m_dc = std::make_unique<wxPrinterDC>(run.m_data);
        if (!run.m_dc->IsOk()) {
            gtk_print_operation_cancel(operation);
            return;
        }
        wxPrintout& printout = run.m_printout;
        printout.SetPPIScreen(wxGetDisplayPPI().x, wxGetDisplayPPI().y);
        const wxSize ppi = run.m_dc->GetPPI();
        printout.SetPPIPrinter(ppi.x, ppi.y);
        printout.SetDC(run.m_dc.get());
        printout.SetPageSizePixels(run.m_dc->GetSize().x, run.m_dc->GetSize().y);
        printout.SetPaperRectPixels(run.m_dc->GetPaperRect());
        printout.OnPreparePrinting();
        int minPage = 1, maxPage = 1, from = 1, to = 1;
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        gtk_print_operation_set_n_pages(operation, std::max(to - from + 1, 1));
        printout.OnBeginPrinting();
        run.m_from = from;
        run.m_begun = printout.OnBeginDocument(from, to);
        if (!run.m_begun) gtk_print_operation_cancel(operation);
    }
    static void OnDraw(GtkPrintOperation*, GtkPrintContext* context, gint page, gpointer self) {
        auto& run = *static_cast<ExportRun*>(self);
        if (!run.m_begun) return;
        run.m_native->SetPrintContext(context);
        run.m_dc->StartPage();
        run.m_printout.OnPrintPage(run.m_from + page);
        run.m_dc->EndPage();
    }
    static void OnEnd(GtkPrintOperation*, GtkPrintContext*, gpointer self) {
        auto& run = *static_cast<ExportRun*>(self);
        if (run.m_begun) run.m_printout.OnEndDocument();
        run.m_printout.OnEndPrinting();
    }

    wxPrintout& m_printout;
    wxPrintData& m_data;
    wxGtkPrintNativeData* m_native = nullptr;
    std::unique_ptr<wxPrinterDC> m_dc;
    int m_from = 1;
    bool m_begun = false;
};

}  // namespace

std::string PageRangeKeyFile(const std::string& keyFile, int copies, bool all, int first, int last) {
    GtkPrintSettings* settings = SettingsFromKeyFile(keyFile);
    gtk_print_settings_set_n_copies(settings, copies);
    if (all) {
        gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_ALL);
        gtk_print_settings_unset(settings, GTK_PRINT_SETTINGS_PAGE_RANGES);
    } else {
        GtkPageRange range{first - 1, last - 1};
        gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_RANGES);
        gtk_print_settings_set_page_ranges(settings, &range, 1);
    }
    GKeyFile* file = g_key_file_new();
    gtk_print_settings_to_key_file(settings, file, nullptr);
    gsize length = 0;
    gchar* data = g_key_file_to_data(file, &length, nullptr);
    std::string text = data ? std::string(data, length) : std::string();
    g_free(data);
    g_key_file_free(file);
    g_object_unref(settings);
    return text;
}

std::optional<StoredPageRange> ReadPageRangeKeyFile(const std::string& keyFile) {
    if (keyFile.empty()) return std::nullopt;
    GtkPrintSettings* settings = SettingsFromKeyFile(keyFile);
    std::optional<StoredPageRange> result;
    if (gtk_print_settings_get_print_pages(settings) == GTK_PRINT_PAGES_RANGES) {
        gint count = 0;
        GtkPageRange* ranges = gtk_print_settings_get_page_ranges(settings, &count);
        if (count == 1 && ranges[0].start >= 0 && ranges[0].end >= ranges[0].start && ranges[0].end < kMaxStoredPage)
            result = StoredPageRange{ranges[0].start + 1, ranges[0].end + 1};
        g_free(ranges);
    }
    g_object_unref(settings);
    return result;
}

std::optional<int> ReadCopiesKeyFile(const std::string& keyFile) {
    if (keyFile.empty()) return std::nullopt;
    GtkPrintSettings* settings = SettingsFromKeyFile(keyFile);
    std::optional<int> copies;
    if (gtk_print_settings_has_key(settings, GTK_PRINT_SETTINGS_N_COPIES)) {
        const int n = gtk_print_settings_get_n_copies(settings);
        if (n >= CPrintDlg::kMinCopies && n <= CPrintDlg::kMaxCopies) copies = n;
    }
    g_object_unref(settings);
    return copies;
}

bool CPrintDlg::PrintPage(wxDC& dc, int pageNumber, const wxRect& paper) {
    const PrintPageStruct* page = m_pages.GetAt(pageNumber - 1);
    if (!page || m_page.resolution.cx <= 0 || m_page.resolution.cy <= 0) return true;
    // The pages were composed on the paper at the page's resolution; the context takes them at
    // its own, from the paper's corner (the context's origin is its printable corner).
    const wxSize ppi = dc.GetPPI();
    dc.SetUserScale(double(ppi.x) / m_page.resolution.cx, double(ppi.y) / m_page.resolution.cy);
    dc.SetDeviceOrigin(paper.x, paper.y);
    // The fonts of the page's pixels on this context, as the composition measured them.
    CPrintFonts fonts;
    CreateHeaderFooterFonts(*this, fonts, m_page.resolution.cy, m_screenResolution.cy, ppi.y);
    m_jobFonts = &fonts;
    bool goOn = true;
    switch (m_printKind) {
    case kPrintContactSheet: DrawContactSheetPage(dc, pageNumber, true); break;
    case kPrintFullPage: {
        m_currentPage = pageNumber;
        DrawPageTexts(dc, fonts, *page, pageNumber, m_page.offset);
        const RECT printable = PrintableRect();
        wxDCClipper clipper(dc, wxRect(printable.left - m_page.offset.x, printable.top - m_page.offset.y,
                                       printable.right - printable.left, printable.bottom - printable.top));
        for (int i = 0; goOn && i < page->GetCount(); ++i)
            if (const PrintItemStruct* item = page->GetAt(i)) goOn = DrawFullPageItem(*item, dc);
        break;
    }
    case kPrintLayout:
        m_currentPage = pageNumber;
        DrawPageTexts(dc, fonts, *page, pageNumber, m_page.offset);
        for (int i = 0; goOn && i < page->GetCount(); ++i)
            if (const PrintItemStruct* item = page->GetAt(i)) {
                const RECT at{item->x - m_page.offset.x, item->y - m_page.offset.y,
                              item->x + item->width - m_page.offset.x, item->y + item->height - m_page.offset.y};
                goOn = DrawLayoutItem(dc, at, *item);
            }
        break;
    default: break;
    }
    m_jobFonts = nullptr;
    return goOn;
}

bool CPrintDlg::RunPrintJob(int first, int last) {
    m_printJobRunning = true;
    wxPrintDialogData dialogData(m_printerSettings->PrintData());
    wxPrintData& data = dialogData.GetPrintData();
    if (m_printerSettings->PrintsToFile()) {
        // GTK's file printer writes the PDF the print data names.
        data.ConvertToNative();
        if (auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData())) {
            GtkPrintSettings* settings = native->GetPrintConfig();
            gchar* uri = g_filename_to_uri(data.GetFilename().utf8_str(), nullptr, nullptr);
            if (uri) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
            gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
            g_free(uri);
        }
    }
    dialogData.SetAllPages(true);
    dialogData.SetNoCopies(data.GetNoCopies());
    wxPrinter printer(&dialogData);
    PrintJobPrintout printout(*this, first, last);
    printout.m_native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    if (!m_request.show && m_printerSettings->PrintsToFile()) {
        ExportRun(printout, data).Run(data.GetFilename());
    } else {
        // GTK finds its virtual file printer only through its own dialog, which names the file;
        // a print that shows nothing goes to the printer without it.
        printer.Print(GetParent(), &printout, m_request.show && m_printerSettings->PrintsToFile());
    }
    if (printout.m_started && !printout.m_ended) {
        // A job stopped by Cancel or a drawer ends without the toolkit's end of the document: the
        // progress window still goes (a context that is not open ends no document).
        wxMemoryDC none;
        EndPrintDocument(none);
    }
    m_printJobRunning = false;
    const bool cancelled = printout.m_stopped || wxPrinter::GetLastError() == wxPRINTER_CANCELLED;
    test_events::Event("print job ended")
        .Add("kind", m_printKind)
        .Add("pages", printout.m_printed)
        .Add("cancelled", cancelled)
        .Add("failed", !printout.m_started && !cancelled)
        .Add("started", printout.m_started)
        .Add("printed", printout.m_printed)
        .Add("first", first)
        .Add("last", last)
        .Add("copies", data.GetNoCopies());
    // A job that started ends the dialog, also when it was cancelled after its first page.
    return printout.m_started;
}

void CPrintDlg::DropDecodedImages() {
    // The job decodes each picture at the size it prints.
    if (!m_request.keepImagesLoaded)
        for (int i = 0; i < m_images.GetCount(); ++i) {
            CPrintImageLock lock(*m_images.GetAt(i));
            m_images.GetAt(i)->Reset(0);
        }
}

void CPrintDlg::PrintComposedWithoutShowing() {
    // No question and no message: the stored printer and range, or nothing.
    if (m_noPages || !m_printerSettings || m_printKind == kPrintContactSheetOutput || !m_printerSettings->IsPrinterReady())
        return;
    int first = 1, last = m_pageCount;
    if (!m_printerSettings->GetPageRange(first, last)) return;
    DropDecodedImages();
    if (!RunPrintJob(first, last)) return;
    m_printedWithoutShowing = true;
    if (m_printKind == kPrintContactSheet) ContactSheetDetails()->SaveAllPresets();
    else SaveFullPageSettings();
}

void CPrintDlg::OnPrint() {
    test_events::Event("print pressed").Add("kind", m_printKind).Add("allowed", m_printAllowed);
    if (!m_printAllowed) return;
    if (m_printKind == kPrintContactSheetOutput) {
        OnWriteOutput();
        return;
    }
    if (!m_printerSettings) return;
    if (!m_printerSettings->IsPrinterReady()) {
        MessageBoxID(nullptr, this, kPrinterNotUsableText, MessageCaption().c_str(), MB_OK | MB_ICONERROR);
        return;
    }
    int first = 1, last = 1;
    if (!m_printerSettings->GetPageRange(first, last)) return;
    const bool all = first == 1 && last == m_pageCount && !m_printerSettings->IsRangeChosen();
    m_printerSettings->KeepForPrint(all, first, last);
    if (!StopPreviewThread()) return;
    DropDecodedImages();
    SaveWindowPlacement(PlacementKey());
    // Out of sight while the job runs; the toolkit's Hide would end the modal loop.
    gtk_widget_hide(GetHandle());
    {
        RegistryKey key;
        if (key.Open(HKEY_CURRENT_USER, PrintKey().c_str()) == ERROR_SUCCESS) key.SetDWORD(L"CurPrintFormat", DWORD(m_printKind));
    }
    if (!RunPrintJob(first, last)) {
        // Nothing was printed: the dialog comes back with its preview.
        if (wxPrinter::GetLastError() != wxPRINTER_CANCELLED)
            MessageBoxID(nullptr, this, kPrinterNotUsableText, MessageCaption().c_str(), MB_OK | MB_ICONERROR);
        gtk_widget_show(GetHandle());
        StartComposition();
        return;
    }
    if (m_printKind == kPrintFullPage) {
        m_sizesPage->SaveCustomSizes();
        SaveCustomFormats();
    }
    if (m_printKind == kPrintContactSheet) ContactSheetDetails()->SaveAllPresets();
    else SaveFullPageSettings();
    m_closing = true;
    m_workers->Join();
    if (IsModal()) EndModal(wxID_OK);
}
