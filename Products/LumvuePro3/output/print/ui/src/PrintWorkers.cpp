/*
 * Runs page composition and preview decoding on two worker threads and brings their results back
 * as queued events. Both workers use the data in m_dlg, so each change of printer, paper or
 * defaults first stops them and gives up if one does not stop in time. A finished composition
 * repaints the preview and, when there are pages, starts the preview worker. Every start takes a
 * new run number that its events carry, and the handlers drop events whose number is no longer
 * current.
 */
#include "PrintUI/PrintWorkers.h"

#include <algorithm>
#include <climits>
#include <thread>
#include <utility>

#include <wx/dcscreen.h>
#include <wx/paper.h>
#include <wx/utils.h>

#include "Foundation/ThreadLib.h"
#include "Print/PrintText.h"

wxDEFINE_EVENT(EVT_PRINT_COMPOSITION_DONE, wxThreadEvent);
wxDEFINE_EVENT(EVT_PRINT_PREVIEW_ITEM, wxThreadEvent);

namespace {

// ThreadLib's levels, 0 lowest to 4 highest.
constexpr int32_t kLowestPriority = 0, kBelowNormalPriority = 1;
constexpr uint32_t kWaitWithoutEnd = UINT32_MAX;
// The threads that read the pictures' page information before a composition.
constexpr unsigned kPageInfoReaders = 4;

// Called from the workers. wxQueueEvent takes ownership of the event and leaves it for the
// target's own event loop, so the handlers do not run on the worker's thread.
void Post(wxEvtHandler* target, wxEventType type, int id, uint32_t run, long item) {
    auto* event = new wxThreadEvent(type, id);
    event->SetInt(int(run));
    event->SetExtraLong(item);
    wxQueueEvent(target, event);
}

// The thread is created suspended, so its name and priority are set before proc runs. A result of
// 0 means proc never ran and the job still belongs to the caller; otherwise proc owns it.
uint32_t StartWorker(ThreadLib::ThreadProc proc, void* job, const wchar_t* name, int32_t priority) {
    const uint32_t tid = ThreadLib::CreateSuspendedThread(proc, job, 0);
    if (!tid) return 0;
    ThreadLib::SetThreadName(tid, name);
    ThreadLib::SetPriority(tid, priority);
    ThreadLib::StartThread(tid);
    return tid;
}

}  // namespace

void IPrintWorkerHost::RefreshPreview(const RECT& rect, bool now) {
    wxWindow* owner = OwnerWindow();
    if (!owner) return;
    // A RECT holds edges and a wxRect holds a size: left 10 and right 110 give a width of 100.
    // RefreshRect only marks the area; Update paints it at once.
    owner->RefreshRect(wxRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    if (now) owner->Update();
}

// What one composition needs, gathered before its thread starts. The measure belongs to the job;
// the layout is only pointed to and must outlive the run.
struct CPrintWorkers::CompositionJob {
    CPrintWorkers* owner;
    uint32_t run;
    std::unique_ptr<ITextMeasure> measure;
    const CLayout* layout;
};

// A copy of the page number and preview size at the start, so the worker need not ask the host.
// The page counts from 1.
struct CPrintWorkers::PreviewJob {
    CPrintWorkers* owner;
    uint32_t run;
    int page;
    SIZE preview;
    int bitsPerPixel;
};

// Gives the page in device pixels, or kUnopenedPrinterPage when there is no usable device or it
// reports an empty resolution or paper. A device that is not a wxPrinterDC counts as paper without
// margins.
PrintPageMetrics PrinterPageMetrics(const wxDC* printer) {
    if (!printer || !printer->IsOk()) return kUnopenedPrinterPage;
    const wxSize ppi = printer->GetPPI();
    // The paper's rectangle is given from the printable area's corner.
    wxRect paper = printer->GetSize();
    if (const auto* dc = dynamic_cast<const wxPrinterDC*>(printer)) paper = dc->GetPaperRect();
    if (ppi.x <= 0 || ppi.y <= 0 || paper.width <= 0 || paper.height <= 0) return kUnopenedPrinterPage;
    // The signs turn the paper's corner, seen from the printable area, into the printable area's
    // corner on the paper: (-100, -80) becomes (100, 80).
    return {{paper.width, paper.height}, {ppi.x, ppi.y}, {-paper.x, -paper.y}};
}

PrintPageMetrics PrintDataPageMetrics(const wxPrintData& data) {
    // The database knows its papers in tenths of a millimetre; a paper of its own is given in
    // millimetres.
    wxSize tenths = data.GetPaperId() != wxPAPER_NONE ? wxThePrintPaperDatabase->GetSize(data.GetPaperId())
                                                      : data.GetPaperSize() * 10;
    // Both branches give tenths of a millimetre, so a paper of its own of 210 by 297 millimetres
    // arrives as 2100 by 2970. Landscape is passed on as a flag and the sides are not swapped
    // here.
    return PaperPageMetrics({tenths.x, tenths.y}, data.GetOrientation() == wxLANDSCAPE);
}

CPrintWorkers::CPrintWorkers(CPrintDlgCore& dlg, IPrintWorkerHost& host) : m_dlg(dlg), m_host(host) {
    // The screen's resolution is read once.
    wxScreenDC screen;
    const wxSize ppi = screen.GetPPI();
    m_dlg.m_screenResolution = {ppi.x, ppi.y};
    m_screenBitsPerPixel = wxDisplayDepth();
    // The timer reports to the host's window, while the workers' events come to this object.
    m_focusTimer.SetOwner(host.OwnerWindow(), kFocusPrintTimer);
    Bind(EVT_PRINT_COMPOSITION_DONE, &CPrintWorkers::OnCompositionDone, this);
    Bind(EVT_PRINT_PREVIEW_ITEM, &CPrintWorkers::OnPreviewItemReady, this);
}

CPrintWorkers::~CPrintWorkers() {
    // The workers use this object and m_dlg, so they must have ended before any member is
    // destroyed.
    Join();
    m_focusTimer.Stop();
}

// Returns the length of the printer's name, or 0 if there is no name or a worker did not stop. A
// printer that cannot be opened still counts as selected; its page is then worked out from the
// print data.
int CPrintWorkers::SelectPrinter(const wxPrintData& data) {
    const wxString name = data.GetPrinterName();
    if (name.empty()) return 0;
    // The old page is in use until the workers stop.
    if (!StopCompositionThread() || !StopPreviewThread()) return 0;
    m_printer.reset();
    auto printer = std::make_unique<wxPrinterDC>(data);
    if (printer->IsOk()) m_printer = std::move(printer);
    m_dlg.m_page = m_printer ? PrinterPageMetrics(m_printer.get()) : PrintDataPageMetrics(data);
    // The fonts are made for the page's resolution, so they follow every change of m_page.
    CreateHeaderFooterFonts(m_dlg, m_fonts, m_dlg.m_page.resolution.cy, m_dlg.m_screenResolution.cy);
    if (m_dlg.m_request.show) StartComposition(false);
    return int(name.length());
}

void CPrintWorkers::UseOutputPageSize() {
    if (!StopCompositionThread() || !StopPreviewThread()) return;
    m_dlg.UseOutputPageSize();
    CreateHeaderFooterFonts(m_dlg, m_fonts, m_dlg.m_page.resolution.cy, m_dlg.m_screenResolution.cy);
    StartComposition(false);
}

// Asks a worker to stop and waits for a limited time. After a timeout the thread id is kept, so
// that a later call waits for the same thread. The stop flag stays set until the next start clears
// it.
bool CPrintWorkers::StopWorker(uint32_t& thread, std::atomic<bool>& stop) {
    if (!thread) return true;
    stop.store(true, std::memory_order_release);
    if (!ThreadLib::WaitForThread(thread, kWorkerStopWaitMs)) return false;
    thread = 0;
    return true;
}

bool CPrintWorkers::StopCompositionThread() {
    if (StopWorker(m_compositionThread, m_dlg.m_stopComposition)) return true;
    wxBell();  // the question beep: what depends on it does not run
    return false;
}

bool CPrintWorkers::StopPreviewThread() {
    if (StopWorker(m_previewThread, m_dlg.m_stopPreview)) return true;
    wxBell();
    return false;
}

// Unlike StopWorker, waits without a limit. Both flags are raised before the first wait, so the
// second worker is already stopping while the first is waited for.
void CPrintWorkers::Join() {
    for (uint32_t* thread : {&m_compositionThread, &m_previewThread}) {
        if (!*thread) continue;
        m_dlg.m_stopComposition.store(true, std::memory_order_release);
        m_dlg.m_stopPreview.store(true, std::memory_order_release);
        ThreadLib::WaitForThread(*thread, kWaitWithoutEnd);
        *thread = 0;
    }
}

bool CPrintWorkers::StartComposition(bool keepPresetSelection) {
    if (!m_host.IsReadyToCompose()) return false;
    if (!StopCompositionThread() || !StopPreviewThread()) return false;
    // Cleared only after the old worker has ended; earlier, that worker could miss its stop
    // request.
    m_dlg.m_stopComposition.store(false, std::memory_order_release);
    // Queued items of the stopped preview no longer match the pages.
    ++m_previewRun;
    if (m_dlg.m_printKind != kPrintFullPage && !keepPresetSelection) m_host.ClearPresetSelection();
    m_compositionDone = false;
    // No worker is reading the pages any more, so they can be emptied.
    m_dlg.m_pages.RemoveAll();
    m_dlg.m_pageCount = 0;
    // The painters read the paper while the worker composes.
    m_dlg.AdoptOutputPageSize();
    auto* job =
        new CompositionJob{this, ++m_compositionRun, m_host.CreateCompositionMeasure(), m_host.SelectedLayout()};
    // The pages are already empty and m_compositionDone is false, so after this return no preview
    // starts until a later composition finishes.
    if (!job->measure) {
        delete job;
        return false;
    }
    m_compositionThread = StartWorker(&CompositionThreadProc, job, L"PrintComposition", kBelowNormalPriority);
    if (!m_compositionThread) {
        delete job;
        return false;
    }
    m_host.EnablePrint(false);
    m_host.OnCompositionStarted(m_compositionRun);
    return true;
}

// Takes ownership of the job, which is freed on return. Half the processor's threads read the
// files, within 1 to 4: 6 threads give 3 readers, 16 give 4, and an unknown count of 0 gives 1.
uint32_t CPrintWorkers::CompositionThreadProc(void* data) {
    std::unique_ptr<CompositionJob> job(static_cast<CompositionJob*>(data));
    CPrintWorkers& self = *job->owner;
    // Opening the files is most of a large composition's time; they open side by side.
    self.m_dlg.ReadPageInfo(std::clamp(std::thread::hardware_concurrency() / 2, 1u, kPageInfoReaders));
    self.m_dlg.ComposePages(*job->measure, job->layout);
    // Released before the event is posted, because its handler can run while this function is
    // still returning.
    job->measure.reset();
    Post(&self, EVT_PRINT_COMPOSITION_DONE, kCompositionDoneMessage, job->run, 0);
    return 1;
}

void CPrintWorkers::OnCompositionDone(wxThreadEvent& event) {
    // A stopped run leaves no result: its pages go with the next start.
    if (uint32_t(event.GetInt()) != m_compositionRun || m_dlg.m_stopComposition.load(std::memory_order_acquire))
        return;
    // The worker has posted its last word and only returns.
    if (m_compositionThread) ThreadLib::WaitForThread(m_compositionThread, kWaitWithoutEnd);
    // With the id cleared, a later stop request finds no thread to wait for.
    m_compositionThread = 0;
    m_compositionDone = true;
    if (m_dlg.m_noPages) wxBell();
    if (!m_dlg.m_request.show) {
        m_host.PrintWithoutShowing();
        return;
    }
    // The timer is started after the first shown composition only, not after later ones.
    if (!m_focusTimerStarted) {
        m_focusTimerStarted = true;
        m_focusTimer.StartOnce(kFocusPrintDelayMs);
    }
    m_host.RefreshPreview(m_host.PreviewPageRect(), true);
    m_host.OnPagesComposed();
    if (m_dlg.m_pageCount > 0) StartPreviewThread(false);
}

// Replaces any running preview with one for the current page. It refuses while a composition is
// unfinished, because the worker reads the pages being composed.
bool CPrintWorkers::StartPreviewThread(bool clearPresetSelection) {
    if (!StopPreviewThread() || m_previewThread || !m_compositionDone) return false;
    if (clearPresetSelection) m_host.ClearPresetSelection();
    m_dlg.m_stopPreview.store(false, std::memory_order_release);
    const RECT preview = m_host.PreviewPageRect();
    auto* job = new PreviewJob{this, ++m_previewRun, m_dlg.m_currentPage,
                               {preview.right - preview.left, preview.bottom - preview.top}, m_screenBitsPerPixel};
    m_previewThread = StartWorker(&PreviewThreadProc, job, L"PrintPreview", kLowestPriority);
    if (!m_previewThread) {
        delete job;
        return false;
    }
    return true;
}

// Decodes the page's pictures in order and reports each one as it is ready. Items are numbered
// from 1, since 0 reports the end: with pictures at indexes 0 and 2 the events carry 1, 3 and 0. A
// stopped run returns without the closing 0.
uint32_t CPrintWorkers::PreviewThreadProc(void* data) {
    std::unique_ptr<PreviewJob> job(static_cast<PreviewJob*>(data));
    CPrintWorkers& self = *job->owner;
    CPrintDlgCore& dlg = self.m_dlg;
    std::atomic<bool>& stop = dlg.m_stopPreview;
    if (CPrintDlgCore::PrintPageStruct* page = dlg.m_pages.GetAt(job->page - 1)) {
        ImageLoadOptions options = dlg.PreviewDecodeOptions(job->bitsPerPixel);
        options.progress = &CPrintDlgCore::StopPolling;
        // The loader gets the stop flag too, so a stop can be noticed within a picture and not
        // just between two.
        options.progressContext = &stop;
        for (int i = 0; i < page->GetCount(); ++i) {
            if (stop.load(std::memory_order_acquire)) return 0;
            const CPrintDlgCore::PrintItemStruct* item = page->GetAt(i);
            if (!item || !item->image) continue;
            if (!dlg.DecodePreviewItem(*item, job->preview, options, stop)) return 0;
            Post(&self, EVT_PRINT_PREVIEW_ITEM, kPreviewItemMessage, job->run, i + 1);
        }
    }
    Post(&self, EVT_PRINT_PREVIEW_ITEM, kPreviewItemMessage, job->run, 0);
    return 1;
}

void CPrintWorkers::OnPreviewItemReady(wxThreadEvent& event) {
    // Events can still be queued when their run is stopped or replaced; their items may no longer
    // exist in m_pages.
    if (uint32_t(event.GetInt()) != m_previewRun || !m_compositionDone ||
        m_dlg.m_stopPreview.load(std::memory_order_acquire))
        return;
    const RECT preview = m_host.PreviewPageRect();
    const long item = event.GetExtraLong();
    RECT dirty = preview;
    // A numbered item repaints its own rectangle. The closing 0 repaints the whole preview and
    // clears the ended thread's id.
    if (item > 0) {
        const CPrintDlgCore::PrintPageStruct* page = m_dlg.m_pages.GetAt(m_dlg.m_currentPage - 1);
        const CPrintDlgCore::PrintItemStruct* placed = page ? page->GetAt(int(item - 1)) : nullptr;
        if (!placed) return;
        dirty = m_dlg.PreviewItemRect(*placed, preview);
    } else if (m_previewThread) {
        ThreadLib::WaitForThread(m_previewThread, kWaitWithoutEnd);
        m_previewThread = 0;
    }
    // Without an immediate update, several finished items can be painted together.
    m_host.RefreshPreview(dirty, false);
}

// The workers stop before the settings change under them, and the fonts are renewed before the new
// composition uses them.
void CPrintWorkers::OnResetDefaults() {
    if (!StopCompositionThread() || !StopPreviewThread()) return;
    if (!m_dlg.ResetDefaults()) return;
    CreateHeaderFooterFonts(m_dlg, m_fonts, m_dlg.m_page.resolution.cy, m_dlg.m_screenResolution.cy);
    m_host.OnDefaultsReset();
    StartComposition(false);
}
