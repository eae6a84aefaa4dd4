// Printing one document through GTK's print backend into a PDF file, as the print tests read it
// back with poppler's tools.
#pragma once

#include <cstring>
#include <filesystem>

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <wx/gtk/print.h>
#include <wx/print.h>

#include "Print/PrintDlgCore.h"

namespace printtest {

// A document of one page; the page's metrics as the printer's context gives them.
class OnePagePrintout : public wxPrintout {
public:
    explicit OnePagePrintout(const wxString& title) : wxPrintout(title) {}
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
        *minPage = *maxPage = *from = *to = 1;
    }

protected:
    PrintPageMetrics PrinterPage() {
        const int ppi = GetDC()->GetPPI().y;
        const wxRect paper = GetPaperRectPixels();
        return {{paper.width, paper.height}, {ppi, ppi}, {-paper.x, -paper.y}};
    }
};

// GTK prints to its file printer, which is virtual, only through its dialog: once the dialog
// shows with that printer chosen (from the settings), the test answers Print.
inline constexpr const char* kFilePrinter = "Print to File";

inline gboolean AnswerPrintDialog(gpointer answered) {
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        if (!GTK_IS_PRINT_UNIX_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
        GtkPrinter* chosen = gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(w->data));
        if (chosen && std::strcmp(gtk_printer_get_name(chosen), kFilePrinter) == 0) {
            gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_OK);
            *static_cast<bool*>(answered) = true;
        }
    }
    g_list_free(windows);
    return *static_cast<bool*>(answered) ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// Prints `printout` on A4, portrait, to `pdf` through the file printer; false when the toolkit's
// printing failed or its dialog was never answered.
inline bool PrintToPdf(const std::filesystem::path& pdf, wxPrintout& printout) {
    // Only the file backend: a print server's backend may keep the search for printers waiting.
    g_object_set(gtk_settings_get_default(), "gtk-print-backends", "file", nullptr);
    wxPrintData data;
    data.SetPaperId(wxPAPER_A4);
    data.SetOrientation(wxPORTRAIT);
    data.SetPrinterName(kFilePrinter);
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetFilename(pdf.string());
    data.ConvertToNative();
    GtkPrintSettings* settings = static_cast<wxGtkPrintNativeData*>(data.GetNativeData())->GetPrintConfig();
    gchar* uri = g_filename_to_uri(pdf.c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    g_free(uri);
    wxPrintDialogData dialogData(data);
    wxPrinter printer(&dialogData);
    bool answered = false;
    g_timeout_add(20, AnswerPrintDialog, &answered);
    const bool printed = printer.Print(nullptr, &printout, true);
    return printed && answered;
}

}  // namespace printtest
