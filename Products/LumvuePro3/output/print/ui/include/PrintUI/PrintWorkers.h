// The two workers of the print dialog: the page composition, which builds the pages of the
// current kind and posts 1026 when it ends, and the preview, which decodes the current page's
// pictures at preview size and posts 1027 for each item and once with 0 at its end. Both are
// library threads behind a start gate, stopped by an atomic flag that they poll before each item
// and that the decode's progress callback reads, so that a large decode ends early. Neither
// touches a window: their events carry the run they belong to and an item number, and a run
// that was stopped is ignored when its events arrive.
//
// The page metrics come from the printer's context here; the arithmetic is the core's
// (Print/PrintDlgCore.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <wx/cmndata.h>
#include <wx/dcprint.h>
#include <wx/event.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "Print/PrintDlgCore.h"
#include "PrintUI/PrintDrawing.h"

class CLayout;
class ITextMeasure;

// GetInt(): the run; GetExtraLong(): 0.
wxDECLARE_EVENT(EVT_PRINT_COMPOSITION_DONE, wxThreadEvent);
// GetInt(): the run; GetExtraLong(): the item's number on the page from 1, 0 at the run's end.
wxDECLARE_EVENT(EVT_PRINT_PREVIEW_ITEM, wxThreadEvent);

inline constexpr int kCompositionDoneMessage = 1026;
inline constexpr int kPreviewItemMessage = 1027;
// Moves the focus to Print after the first composition.
inline constexpr int kFocusPrintTimer = 6789;
inline constexpr int kFocusPrintDelayMs = 200;
// How long a stop waits for a worker while the dialog lives.
inline constexpr uint32_t kWorkerStopWaitMs = 3000;

// A printer's page: its paper and offsets in device pixels at its resolution. A context that is
// missing or did not open gives kUnopenedPrinterPage.
PrintPageMetrics PrinterPageMetrics(const wxDC* printer);
// The page the print data names, for a printer whose context did not open (PaperPageMetrics).
PrintPageMetrics PrintDataPageMetrics(const wxPrintData& data);

// What the workers ask of the dialog that owns them.
class IPrintWorkerHost {
public:
    virtual ~IPrintWorkerHost() = default;
    // Receives the workers' events; it outlives the workers (CPrintWorkers::Join).
    virtual wxWindow* OwnerWindow() = 0;
    // The preview's page in the owner's client pixels.
    virtual RECT PreviewPageRect() = 0;
    // A measurer for one composition, used on the worker alone: the printer's (the screen's for
    // files), with fonts of its own.
    virtual std::unique_ptr<ITextMeasure> CreateCompositionMeasure() = 0;
    // The layout list's selection, for the layout kind.
    virtual const CLayout* SelectedLayout() { return nullptr; }
    // Every page the kind uses is set up, and the dialog is laid out.
    virtual bool IsReadyToCompose() { return true; }
    // The contact-sheet preset no longer matches the settings.
    virtual void ClearPresetSelection() {}
    virtual void EnablePrint(bool /*enable*/) {}
    // A composition of run `run` was started on its worker.
    virtual void OnCompositionStarted(uint32_t /*run*/) {}
    // Repaints part of the preview (owner's client pixels); `now` paints before returning.
    virtual void RefreshPreview(const RECT& rect, bool now);
    // After a composition: page navigation and text (the preview was repainted).
    virtual void OnPagesComposed() {}
    // A request that does not show the dialog prints as soon as it is composed.
    virtual void PrintWithoutShowing() {}
    // The reset command's pages: the kind's pages shown again with their controls refreshed.
    virtual void OnDefaultsReset() {}
};

class CPrintWorkers : public wxEvtHandler {
public:
    CPrintWorkers(CPrintDlgCore& dlg, IPrintWorkerHost& host);
    // Joins both workers.
    ~CPrintWorkers() override;
    CPrintWorkers(const CPrintWorkers&) = delete;
    CPrintWorkers& operator=(const CPrintWorkers&) = delete;

    // Opens the printer of `data` and takes its page; a printer that does not open gives the
    // large fallback page. The fonts follow the resolution, and a shown dialog recomposes. The
    // name's length; 0 without one.
    int SelectPrinter(const wxPrintData& data);
    // Kind 3: the output picture's pixels at 100 dpi.
    void UseOutputPageSize();
    // The printer's context, or null; it stays open until the next printer.
    wxPrinterDC* PrinterDC() const { return m_printer.get(); }
    CPrintFonts& Fonts() { return m_fonts; }

    // Stops both workers, deletes the pages and starts a composition at below-normal priority.
    // False when the dialog is not ready or a worker does not stop.
    bool StartComposition(bool keepPresetSelection);
    // Sets the stop flag and waits up to 3000 ms; on time-out beeps and answers false, and the
    // worker stays registered.
    bool StopCompositionThread();
    // One preview worker at a time, at the lowest priority, once composition is done.
    bool StartPreviewThread(bool clearPresetSelection);
    bool StopPreviewThread();
    // The dialog closes: both workers are stopped and waited for without a time-out, since a
    // thread cannot be killed and one left running would use freed pages and pictures.
    void Join();

    // Command 13020: the kind's defaults, and a new composition.
    void OnResetDefaults();

    // Nothing reads the pages otherwise (painters, the print command).
    bool ArePagesReady() const { return m_compositionDone && m_compositionThread == 0; }
    bool IsCompositionDone() const { return m_compositionDone; }
    bool IsCompositionRunning() const { return m_compositionThread != 0; }
    bool IsPreviewRunning() const { return m_previewThread != 0; }
    uint32_t PreviewRun() const { return m_previewRun; }
    uint32_t CompositionRun() const { return m_compositionRun; }

    // The screen's colour depth the preview decodes at.
    int m_screenBitsPerPixel = 24;

private:
    struct CompositionJob;
    struct PreviewJob;
    static uint32_t CompositionThreadProc(void* job);
    static uint32_t PreviewThreadProc(void* job);
    static bool StopWorker(uint32_t& thread, std::atomic<bool>& stop);

    void OnCompositionDone(wxThreadEvent& event);
    void OnPreviewItemReady(wxThreadEvent& event);

    CPrintDlgCore& m_dlg;
    IPrintWorkerHost& m_host;
    std::unique_ptr<wxPrinterDC> m_printer;
    CPrintFonts m_fonts;
    wxTimer m_focusTimer;  // its events go to the owner, as timer kFocusPrintTimer
    // Written on the user-interface thread only.
    uint32_t m_compositionThread = 0;
    uint32_t m_previewThread = 0;
    uint32_t m_compositionRun = 0;
    uint32_t m_previewRun = 0;
    bool m_compositionDone = false;
    bool m_focusTimerStarted = false;
};
