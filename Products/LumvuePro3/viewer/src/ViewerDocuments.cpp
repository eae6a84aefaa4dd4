/*
 * Owns the viewer's open documents and decides which one is shown, read ahead or kept, and when
 * the worker decodes one. m_owned holds the ownership, while the three slots are plain pointers
 * into it and may point to the same document. Each slot change ends in Collect, which frees what
 * no slot holds. One worker serves both display and read-ahead decodes, and a nonzero m_displayRun
 * marks the first kind. A document the worker holds has to be joined through StopBackgroundDecode
 * before this thread decodes, resets or frees it.
 */
#include "Viewer/ViewerDocuments.h"

#include <algorithm>
#include <cmath>

#include "ViewerHelpers/BackgroundDecoder.h"

namespace {
// 90 and 270 leave a remainder of 90 and count as turned; 0 and 180 leave 0. A rotation of -90
// leaves -90, which also counts.
bool QuarterTurned(int rotation) { return rotation % 180 != 0; }
}  // namespace

ViewerDocuments::ViewerDocuments(IViewerDocumentsHost& host, DecodeWorker::Finished finished)
    : m_host(host), m_worker(std::move(finished)) {}

ViewerDocuments::~ViewerDocuments() {
    // The worker lets go of its document before any document is freed.
    m_worker.Stop();
    m_pWorkerImage = nullptr;
}

// The returned pointer is in no slot yet, so the next Collect frees it unless the caller has put
// it into one by then. A null document is passed through as null and adds nothing to the list.
IViewerDocument* ViewerDocuments::Adopt(std::unique_ptr<IViewerDocument> document) {
    if (!document) return nullptr;
    m_owned.push_back(std::move(document));
    return m_owned.back().get();
}

// The worker does not count as a holder: a document that is in no slot but still being decoded is
// loose, and Free joins the worker before it goes.
bool ViewerDocuments::Holds(const IViewerDocument* document) const {
    return document && (document == m_pImage || document == m_pReadAheadImage || document == m_pCachedImage);
}

void ViewerDocuments::Free(IViewerDocument* document) {
    if (!document) return;
    // The join comes before the reset and the erase, because the worker would otherwise go on
    // decoding into freed memory.
    if (document == m_pWorkerImage || m_worker.Document() == document) StopBackgroundDecode();
    const auto it = std::find_if(m_owned.begin(), m_owned.end(), [&](const auto& owned) { return owned.get() == document; });
    if (it == m_owned.end()) return;  // not ours to free
    document->Reset();
    m_owned.erase(it);
}

void ViewerDocuments::Collect() {
    // Gathered first and freed afterwards: Free erases from m_owned, which would invalidate the
    // iterators of a loop still running over it.
    std::vector<IViewerDocument*> loose;
    for (const auto& owned : m_owned)
        if (!Holds(owned.get())) loose.push_back(owned.get());
    for (IViewerDocument* document : loose) Free(document);
}

// The slot is passed by reference and cleared before Holds is asked. Were it still set, it would
// count as a holder itself and the document would never be freed here.
void ViewerDocuments::ReleaseSlot(IViewerDocument*& slot) {
    IViewerDocument* document = slot;
    slot = nullptr;
    if (document && !Holds(document)) Free(document);
}

void ViewerDocuments::SetShownDocument(IViewerDocument* document) {
    // The view's own decode stops before any slot changes, so it does not run on a document that
    // is about to be replaced.
    m_host.StopViewDecode();
    IViewerDocument* old = m_pImage;
    // A display decode of the old document ends here; a read-ahead of another slot goes on.
    if (old && old != document && m_displayRun && m_worker.Document() == old) StopBackgroundDecode();
    // The view is about to draw the new one: the worker lets go of it first.
    if (document && document != old && m_worker.Document() == document) StopBackgroundDecode();
    // A decode that does not belong to the worker is ended on this thread. The worker's document
    // is skipped, since it may not be touched without a join.
    if (old && old != m_worker.Document() && old->IsDecoding()) old->FinishDecode(1);
    // The view is cleared while the old document still exists, and only then may that document be
    // freed. Passing the document already shown is allowed: the view is cleared and nothing is
    // freed for it.
    m_host.ClearImageView();
    m_pImage = document;
    if (old && old != document && !Holds(old)) Free(old);
    Collect();
}

void ViewerDocuments::ReleaseShownDocument() {
    ReleaseSlot(m_pImage);
    if (CBackgroundDecoder* decoder = m_host.BackgroundDecoder()) decoder->Cancel();
    Collect();
}

void ViewerDocuments::ReleaseReadAheadDocument() {
    ReleaseSlot(m_pReadAheadImage);
    m_nReadAheadIndex = -1;
    Collect();
}

void ViewerDocuments::ReleaseKeptDocument() {
    ReleaseSlot(m_pCachedImage);
    m_nCachedIndex = -1;
    Collect();
}

// A refused document leaves the slot and its index as they were, and Collect then frees it if no
// other slot holds it. After the call, the caller must compare the slot with its pointer before
// using it. Passing null empties the slot but still records the index.
void ViewerDocuments::SetReadAheadDocument(int index, IViewerDocument* document) {
    const bool usable = !m_host.IsEditMode() && (!document || document->GetErrorCode() == 0) && m_host.ReadAheadEnabled();
    if (usable) {
        m_nReadAheadIndex = index;
        // The old document goes unless it is this very one or another slot keeps it.
        if (m_pReadAheadImage && m_pReadAheadImage != document) {
            IViewerDocument* old = m_pReadAheadImage;
            // Cleared before Holds is asked, for the same reason as in ReleaseSlot.
            m_pReadAheadImage = nullptr;
            if (!Holds(old)) Free(old);
        }
        m_pReadAheadImage = document;
    }
    Collect();
}

void ViewerDocuments::SetKeptDocument(int index, IViewerDocument* document) {
    // In these cases the present kept document stays in its slot, and a refused candidate that is
    // otherwise loose goes in Collect.
    if (m_host.IsEditMode() || document == m_pCachedImage || (document && document->GetErrorCode() != 0)) {
        Collect();
        return;
    }
    // The view may still be drawing from the kept document, so it is cleared before the slot lets
    // go.
    if (m_pCachedImage && m_host.ImageViewShows(m_pCachedImage)) m_host.ClearImageView();
    if (m_pCachedImage) ReleaseSlot(m_pCachedImage);
    // The worker test stands before IsPageDecoded, so a page the worker may be writing is not
    // queried. When a condition fails, the slot ends up empty with index -1, because the previous
    // document has already been released.
    if (document && m_host.CacheBehindEnabled() && m_worker.Document() != document && document->IsPageDecoded()) {
        m_pCachedImage = document;
        m_nCachedIndex = index;
    } else {
        m_pCachedImage = nullptr;
        m_nCachedIndex = -1;
    }
    Collect();
}

// True means the read-ahead page has to be decoded again, either because nothing is decoded or
// because its scale was too small and it has just been reset. False leaves the document as it is.
bool ViewerDocuments::DropStaleReadAhead() {
    IViewerDocument* readAhead = m_pReadAheadImage;
    // A document the worker holds is left alone until it is joined.
    if (!readAhead || m_worker.Document() == readAhead || readAhead->IsDecoding())
        return false;
    if (!readAhead->IsPageDecoded()) return true;
    long needed = 0;
    // Mode 0 needs full scale, mode 4 the scale of the shown document, and other modes accept what
    // is there. In mode 4 with the shown page at 0.5, needed is 50, so a read-ahead at 0.25 gives
    // 25 and is reset. Rounding to whole percent lets 0.996 pass as 100.
    switch (m_host.FitMode()) {
        case 0: needed = 100; break;
        case 4:
            if (!m_pImage) return false;
            needed = std::lround(m_pImage->GetDecodeScale() * 100.0);
            break;
        default: return false;
    }
    if (std::lround(readAhead->GetDecodeScale() * 100.0) >= needed) return false;
    readAhead->Reset();
    return true;
}

bool ViewerDocuments::IsSameSize(IViewerDocument* document, int width, int height) const {
    if (!document || m_host.NoReplace()) return false;
    int w = document->GetFileWidth(), h = document->GetFileHeight();
    // The file size is stored unturned. A 6000 by 4000 file with rotation 90 is therefore compared
    // as 4000 by 6000.
    if (QuarterTurned(document->GetRotation())) std::swap(w, h);
    return w == width && h == height;
}

IViewerDocument* ViewerDocuments::OwnDocument(IViewerDocument* candidate, IItemDocumentMaker& maker, bool& madeNew) {
    // A candidate with an alternative source or a kept original does not stand for the item's own
    // file, so the item is opened afresh. madeNew is set even when the maker returns nothing, in
    // which case the result is null.
    if (candidate && (candidate->HasAlternativeSource() || candidate->IsKeptOriginal())) {
        madeNew = true;
        return Adopt(maker.OpenItem());
    }
    return candidate;
}

IViewerDocument* ViewerDocuments::ChooseViewDocument(const CurrentItemFacts& facts, IItemDocumentMaker& maker,
                                                     bool& useDevelopSettings, bool& madeNew) {
    IViewerDocument* candidate = m_pImage;
    useDevelopSettings = false;
    madeNew = false;
    // An item that is not savable uses its develop settings whenever it has them. A savable one
    // uses them only while it is among the changed items, and then takes the kept original if
    // there is one.
    if (!facts.savable) {
        useDevelopSettings = facts.hasDevelopSettings;
    } else if (facts.hasDevelopSettings && facts.inChangedSavableItems) {
        useDevelopSettings = true;
        if (facts.hasKeptOriginal) {
            if (candidate && candidate->IsKeptOriginal()) return candidate;
            madeNew = true;
            return Adopt(maker.OpenKeptOriginal());
        }
    }
    return OwnDocument(candidate, maker, madeNew);
}

IViewerDocument* ViewerDocuments::ChooseDevelopDocument(const CurrentItemFacts& facts, IItemDocumentMaker& maker,
                                                        int& code) {
    IViewerDocument* candidate = m_pImage;
    bool madeNew = false;
    // The order of the tests decides: a savable item never reaches the stored rendering, and page
    // state 2 wins over one too. code is written on every path, also when the returned document is
    // null.
    if (facts.savable) {
        if (facts.hasKeptOriginal) {
            code = kDevelopKeptOriginal;
            if (candidate && candidate->IsKeptOriginal()) return candidate;
            return Adopt(maker.OpenKeptOriginal());
        }
        code = kDevelopSavable;
    } else if (facts.developPageState2) {
        code = facts.frameHasDevelopSettings ? kDevelopSavable : kDevelopArea;
    } else if (facts.hasStoredRendering) {
        code = kDevelopStoredRendering;
        if (candidate && candidate->HasAlternativeSource()) return candidate;
        return Adopt(maker.OpenRendering());
    } else if (facts.hasDevelopSettings) {
        code = facts.frameHasDevelopSettings ? kDevelopSavable : kDevelopArea;
    } else {
        code = kDevelopAreaModeFour;
    }
    return OwnDocument(candidate, maker, madeNew);
}

PrepareOutcome ViewerDocuments::PrepareDocument(IViewerDocument* document, const PrepareArgs& args) {
    if (CBackgroundDecoder* decoder = m_host.BackgroundDecoder()) {
        // An image the background decoder has already finished is used as it is, without a look at
        // the document or the worker.
        if (decoder->IsDone() && decoder->HasImage()) return PrepareOutcome::ready;
        if (decoder->IsBusy()) {
            const uint32_t flags = decoder->GetFlags();
            // A running decode is given up when it cannot serve this request: it is a read-ahead,
            // it lacks bit 0x80 although a deep image is allowed, or it carries option 1 although
            // the request flag is 0. Any other decode is waited for.
            if ((flags & kDecodeReadAhead) || (args.allowDeep && !(flags & 0x80)) ||
                (args.requestFlag == 0 && (flags & kDecodeOption1))) {
                decoder->Cancel();
            } else {
                // No wait here: the decoder's finish event of this generation completes the step.
                m_waitingGeneration = decoder->GetGeneration();
                return PrepareOutcome::waitingForDecoder;
            }
        }
    }
    return Prepare(document, args, false);
}

// This path never waits for the background decoder; with no request flag set, a running one is
// left alone and Prepare goes ahead.
PrepareOutcome ViewerDocuments::PrepareDocumentForArea(IViewerDocument* document, const PrepareArgs& args) {
    if (args.requestFlag)
        if (CBackgroundDecoder* decoder = m_host.BackgroundDecoder()) decoder->Cancel();
    return Prepare(document, args, true);
}

PrepareOutcome ViewerDocuments::Prepare(IViewerDocument* document, const PrepareArgs& args, bool forArea) {
    if (!document) return PrepareOutcome::ready;
    m_host.StopViewDecode();
    // The worker lets go of the document before it is touched here.
    if (m_worker.Document() == document) StopBackgroundDecode();
    if (document->IsDecoding()) document->FinishDecode(1);
    // A reduced page is dropped here, so the size test below sees either a full-size page or none.
    if (!document->IsPageDecodedFullSize()) document->Reset();

    const PresentPicture present = document->GetPresentPicture();
    bool depthFits = true;
    if (args.checkFormat) {
        const int pageDepth = document->GetPageBitDepth();
        // Outside the area path, a 24-bit picture is accepted for a 32-bit page. The area path
        // wants the depths to be equal.
        depthFits = present.depth == pageDepth || (!forArea && present.depth == 24 && pageDepth == 32);
    }
    int width = present.width, height = present.height;
    // The present picture is turned while the file size is not. At rotation 90, a 4000 by 6000
    // picture is swapped to 6000 by 4000 before the comparison.
    if (QuarterTurned(document->GetRotation())) std::swap(width, height);
    // Ready only at the file's own size, in both forms.
    if (present.depth != 0 && width == document->GetFileWidth() && height == document->GetFileHeight() && depthFits)
        return PrepareOutcome::ready;

    ImageLoadOptions request;
    request.width = document->GetFileWidth();
    request.height = document->GetFileHeight();
    if (forArea) {
        m_host.GetImageArea(request.width, request.height);
        // The area is measured as the page is seen, but the decode works on the unturned file. An
        // area of 1200 by 800 becomes a request for 800 by 1200 at rotation 90.
        if (QuarterTurned(document->GetRotation())) std::swap(request.width, request.height);
    }
    request.gamma = 1.0;
    if (!forArea && args.allowDeep) {
        request.bitsPerPixel = 64;
        request.highBitDepth = 1;
    } else {
        request.bitsPerPixel = 24;
    }
    request.decodeMode = forArea ? (args.modeFour ? 4 : 1) : 2;
    request.progress = &DecodeInterrupt::DecodeProgressCallback;
    // The request carries a pointer to a member, so the interrupt stays valid for as long as the
    // worker runs.
    request.progressContext = &m_interrupt;
    request.decoderOption4 = args.requestFlag;
    request.decoderOption8 = float(args.requestValue);
    if (!forArea && args.useDevelopSettings) document->SetDevelopSettings(args.developSettings);
    m_host.BeginProgress();
    // Decoded again from the start: the worker finds nothing decoded.
    if (document->IsPageDecoded()) document->Reset();
    // Never on the frame's thread: the worker decodes, and its finish event shows the page.
    m_interrupt.Clear();
    // Set before the start, since the run works from this request. The returned run number marks
    // it as a display decode.
    m_worker.m_displayInfo = request;
    m_displayRun = StartWorkerOn(document, &m_interrupt);
    return PrepareOutcome::decoding;
}

uint64_t ViewerDocuments::StartWorkerOn(IViewerDocument* document, const DecodeInterrupt* interrupt) {
    // Read before the worker starts, because the document belongs to the worker from then on. The
    // page facts can be taken from this copy during the run.
    m_workerPages = {document->GetPageCount(), document->GetCurrentPage(), document->IsSequence()};
    m_pWorkerImage = document;
    return m_worker.Start(document, interrupt);
}

bool ViewerDocuments::OnBackgroundDecoderFinished(uint64_t generation) {
    CBackgroundDecoder* decoder = m_host.BackgroundDecoder();
    // Zero means that no step is waiting. An event of an earlier generation, or of one the decoder
    // has since left, is refused; an accepted one clears the number, so a repeat of it returns
    // false.
    if (!m_waitingGeneration || !decoder || generation != m_waitingGeneration || !decoder->IsCurrent(generation))
        return false;
    m_waitingGeneration = 0;
    return true;
}

bool ViewerDocuments::TakeReadAheadResult(std::unique_ptr<IViewerDocument> document) {
    // A document for another file, or one without a path, is refused and destroyed with the
    // parameter.
    if (!document || !m_pReadAheadImage || !IsSameFile(m_pReadAheadImage->GetFilePath(), document->GetFilePath()))
        return false;
    IViewerDocument* taken = Adopt(std::move(document));
    // The slot may refuse the document, and Collect then frees it. That is why the last line only
    // compares the pointer and does not follow it.
    SetReadAheadDocument(m_nReadAheadIndex, taken);
    return m_pReadAheadImage == taken;
}

void ViewerDocuments::CancelWaitingPrepare() {
    if (!m_waitingGeneration) return;
    m_waitingGeneration = 0;
    if (CBackgroundDecoder* decoder = m_host.BackgroundDecoder()) decoder->Cancel();
}

void ViewerDocuments::StartBackgroundDecode() {
    if (!m_pReadAheadImage) return;
    StopBackgroundDecode();
    // Zero marks the run as a read-ahead, so SetShownDocument does not stop it as a display decode
    // when the old document is replaced.
    m_displayRun = 0;
    StartWorkerOn(m_pReadAheadImage, nullptr);
}

void ViewerDocuments::StopBackgroundDecode() {
    // Joined: the document is this thread's again. The run has posted its report, which then
    // finds nothing left to clear.
    m_worker.Stop();
    m_pWorkerImage = nullptr;
    m_displayRun = 0;
}

bool ViewerDocuments::OnWorkerFinished(uint64_t run) {
    // Reports are posted and can arrive after a newer run has started. Such a late one must not
    // join the new run or clear its document.
    if (run != m_worker.CurrentRun()) return false;
    m_worker.Stop();  // it has ended: only the join is left
    m_pWorkerImage = nullptr;
    if (run == m_displayRun) m_displayRun = 0;
    return true;
}
