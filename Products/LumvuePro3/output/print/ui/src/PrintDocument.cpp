#include "PrintUI/PrintDocument.h"

#include <memory>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dc.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/window.h>

#include "Chrome/UiColorScheme.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/ProgressWindow.h"

namespace {

// There is at most one in the program; printing makes it and ends it on the UI thread.
std::unique_ptr<ProgressWindow> g_progress;

wxColour ToColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

void Theme(wxWindow* window, const wxColour& back, const wxColour& text) {
    // Lists, edits and buttons draw a field of their own: they keep the toolkit's colours.
    if (dynamic_cast<wxListCtrl*>(window) || dynamic_cast<wxTextCtrl*>(window) || dynamic_cast<wxButton*>(window) ||
        dynamic_cast<wxComboBox*>(window))
        return;
    window->SetBackgroundColour(back);
    window->SetForegroundColour(text);
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel()) Theme(child, back, text);
}

}  // namespace

int StartPrintDocument(wxDC& printer, const PrintRequest& request, wxWindow* parent) {
    g_progress.reset();
    if (request.show) {
        g_progress = std::make_unique<ProgressWindow>(nullptr, parent, 0, 0, 0, 0, 1);
        g_progress->SetTitleID(kPrintProgressTitleString);
    }
    const std::wstring name = request.title + LoadResourceStringOr(nullptr, kPrintDocumentNameString, L"");
    if (!printer.IsOk() || !printer.StartDoc(wxString(name))) {
        g_progress.reset();
        return 0;
    }
    return 1;
}

int EndPrintDocument(wxDC& printer) {
    if (printer.IsOk()) printer.EndDoc();
    g_progress.reset();
    return 1;
}

// Only the UI thread may handle events; the job thread reads the flag that Cancel sets.
bool ContinuePrinting() {
    if (!g_progress) return true;
    return wxThread::IsMain() ? g_progress->PumpMessages() != 0 : !g_progress->IsCancelled();
}

void ShowProgressWindow(wxWindow* parent, UINT titleId) {
    g_progress = std::make_unique<ProgressWindow>(nullptr, parent, 0, 0, 0, 0, 1);
    g_progress->SetTitleID(titleId);
}

void CloseProgressWindow() { g_progress.reset(); }

ProgressWindow* CurrentPrintProgress() { return g_progress.get(); }

void EnableThemeTexture(std::initializer_list<wxWindow*> pages) {
    const wxColour back = ToColour(GetUiPaneBackColor()), text = ToColour(GetUiPaneTextColor());
    for (wxWindow* page : pages)
        if (page) {
            Theme(page, back, text);
            page->Refresh();
        }
}
