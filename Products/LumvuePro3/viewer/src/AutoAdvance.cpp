/*
 * Runs the automatic advance as a chain of one-shot timers: each step shows the next page or item,
 * and the timer is armed again once that is done. Between steps the next item's document is opened
 * ahead and decoded in the background, so the step can find it ready. The documents object shares
 * the current image, the read-ahead image and the one the worker is decoding, and the steps decide
 * by comparing these pointers. A step that finds the next image still decoding parks itself until
 * OnNextImageReady resumes it.
 */
#include "Viewer/AutoAdvance.h"

#include "Viewer/ViewerDocuments.h"

AutoAdvance::AutoAdvance(IAutoAdvanceHost& host, ViewerDocuments& documents, std::function<int(int, bool)> computeTarget)
    : m_host(host), m_documents(documents), m_computeTarget(std::move(computeTarget)) {}

void AutoAdvance::StartAutoAdvance() {
    const AutoAdvanceSettings settings = m_host.AdvanceSettings();
    m_host.EnsureRandomOrder();
    // Standing on the last random step would leave nothing ahead, for example step 4 of 5, so a
    // new order is made before the start.
    if (settings.sequenceMode == kAdvanceRandom && m_host.RandomStepCount() > 0 &&
        m_host.RandomStepOf(m_host.CurrentIndex()) == m_host.RandomStepCount() - 1)
        m_host.RebuildRandomOrder();
    // The state changes only once the timer runs; a failed start leaves the flags as they were.
    if (!m_host.StartAdvanceTimer(settings.flipDelayMs)) return;
    m_nDirection = settings.sequenceMode;
    m_bAutoAdvance = true;
    m_bAdvancePaused = false;
    // Needs m_nDirection set above, because the read-ahead target follows from it.
    ReadAhead();
    m_host.OnAdvanceStarted();
}

void AutoAdvance::StopAutoAdvance() {
    m_host.StopAdvanceTimer();
    m_bAutoAdvance = false;
    m_bWaitingForNext = false;
}

void AutoAdvance::AutoAdvanceStep() {
    // Paused, or the current image still decoding: the timer stays armed and tries again (the
    // host's timer fires once, so it is started anew).
    const AutoAdvanceSettings settings = m_host.AdvanceSettings();
    IViewerDocument* current = m_documents.m_pImage;
    if (m_bAdvancePaused || (current && (m_documents.m_pWorkerImage == current || m_host.IsShownImageDecoding()))) {
        if (m_bAutoAdvance) m_host.StartAdvanceTimer(settings.flipDelayMs);
        return;
    }
    IViewerDocument* next = m_documents.m_pReadAheadImage;
    // No timer runs while waiting; OnNextImageReady calls this step again when the decode ends.
    if (settings.waitForReady && next && m_documents.m_pWorkerImage == next) {
        m_bWaitingForNext = true;
        m_host.StopAdvanceTimer();
        return;
    }
    m_host.StopAdvanceTimer();
    m_bWaitingForNext = false;
    m_nDirection = settings.sequenceMode;
    const int pages = current ? current->GetPageCount() : 0;
    const int page = current ? current->GetCurrentPage() : 0;
    // Pages come before items: a three-page image goes through pages 0, 1 and 2 before the next
    // item. While the plug-in view is shown, pages are not stepped.
    if (current && page < pages - 1 && !m_host.IsPlugInViewShown()) {
        m_host.SelectPage(page + 1);
    } else if (m_host.ItemCount() == 1 && current && page == pages - 1) {
        m_host.SelectPage(0);
    } else {
        // The show step's end re-arms the timer (OnItemShown).
        m_host.ShowItemAt(m_computeTarget(m_nDirection, settings.wrap));
        m_host.SelectInFilmstrip();
        return;
    }
    if (m_bAutoAdvance) m_host.StartAdvanceTimer(settings.flipDelayMs);
    m_host.SelectInFilmstrip();
}

// Gives the index worth opening early. When the advance cannot move on from the current item, the
// item it came from is chosen instead, as the user can only go back there.
int AutoAdvance::ReadAheadTarget() const {
    const bool wrap = m_host.AdvanceSettings().wrap;
    const int current = m_host.CurrentIndex();
    const int target = m_computeTarget(m_nDirection, wrap);
    if (target != current) return target;
    // An end without wrap: the neighbour on the other side.
    const int last = m_host.ItemCount() - 1;
    switch (m_nDirection) {
        // With five items and the current index 4, this gives 3.
        case kAdvanceForward: return current == last ? last - 1 : target;
        case kAdvanceBackward: return current == 0 ? 1 : target;
        case kAdvanceRandom: {
            const int steps = m_host.RandomStepCount();
            // The same in random order: at step 4 of 5 the item of step 3 is taken.
            return steps > 1 && m_host.RandomStepOf(current) == steps - 1 ? m_host.RandomItemAt(steps - 2) : target;
        }
        case kAdvanceRandomBackward:
            return m_host.RandomStepCount() > 1 && m_host.RandomStepOf(current) == 0 ? m_host.RandomItemAt(1) : target;
        default: return target;
    }
}

void AutoAdvance::ReadAhead() {
    // The item count above 1 also keeps the neighbour indexes last - 1 and 1 valid in
    // ReadAheadTarget.
    if (m_host.IsEditMode() || !m_host.AdvanceSettings().readAhead || m_host.ItemCount() <= 1) return;
    const int target = ReadAheadTarget();
    // No target, or one the plug-in view already holds: the read-ahead document is dropped.
    if (target < 0 || target == m_host.PlugInViewIndex()) {
        m_documents.SetReadAheadDocument(-1, nullptr);
        return;
    }
    // A document already open for this target is reused, so its decoded part is not lost.
    IViewerDocument* document = m_documents.m_nReadAheadIndex == target && m_documents.m_pReadAheadImage
                                    ? m_documents.m_pReadAheadImage
                                    : m_host.OpenReadAheadDocument(target);
    m_documents.SetReadAheadDocument(target, document);
    IViewerDocument* next = m_documents.m_pReadAheadImage;
    IViewerDocument* current = m_documents.m_pImage;
    // The shown image has priority: the next one starts decoding only when the current one is
    // complete and neither the worker nor the view is busy with it.
    const bool currentDone = current && m_documents.m_pWorkerImage != current && !m_host.IsShownImageDecoding() &&
                             current->IsDecodeComplete();
    if (next && currentDone && m_documents.m_pWorkerImage != next && !next->IsDecodeComplete()) {
        // The request must be in place before the start, since the worker copies it then.
        m_documents.Worker().m_displayInfo = BuildBackgroundDecodeRequest(m_host.DecodeFacts(*next));
        m_documents.StartBackgroundDecode();
    }
}

void AutoAdvance::OnNextImageReady(bool ready) {
    // Acts only for a parked step; a result that is not ready leaves it parked.
    if (!ready || !m_bWaitingForNext) return;
    m_bWaitingForNext = false;
    AutoAdvanceStep();
}

void AutoAdvance::OnItemShown() {
    // Completes the ShowItemAt branch of AutoAdvanceStep, which returns without arming the timer.
    if (m_bAutoAdvance) m_host.StartAdvanceTimer(m_host.AdvanceSettings().flipDelayMs);
}

bool AutoAdvance::CanToggle() const {
    const IViewerDocument* current = m_documents.m_pImage;
    return m_host.ItemCount() > 1 || (current && const_cast<IViewerDocument*>(current)->GetPageCount() > 1);
}

void AutoAdvance::Toggle() {
    if (m_host.IsEditMode()) return;
    // Stopping is possible even when CanToggle would refuse a start.
    if (m_bAutoAdvance)
        StopAutoAdvance();
    else if (CanToggle())
        StartAutoAdvance();
}
