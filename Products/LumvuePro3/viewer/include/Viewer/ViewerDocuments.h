// The viewer frame's image documents: the shown one, the next item decoded in advance, the one
// shown before kept for going back, and the one the decode worker is working on. A document may
// sit in more than one slot; it is freed when the last slot lets go, always on the frame's thread
// and only after the worker was joined. The worker owns nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Viewer/DecodeInterrupt.h"
#include "Viewer/DecodeWorker.h"
#include "Viewer/ViewerDocument.h"

class CBackgroundDecoder;

// What the slots ask of the frame that holds them.
class IViewerDocumentsHost {
public:
    virtual ~IViewerDocumentsHost() = default;
    virtual bool IsEditMode() const = 0;
    virtual bool ReadAheadEnabled() const = 0;    // "ViewerSSReadAhead"
    virtual bool CacheBehindEnabled() const = 0;  // "ViewerSSCacheBehind"
    virtual int FitMode() const = 0;              // "ViewerZoomMode" as the frame runs it
    virtual void GetImageArea(int& width, int& height) const = 0;
    virtual bool NoReplace() const { return false; }
    // The image view: whether it shows the document, clearing it, stopping its loader.
    virtual bool ImageViewShows(const IViewerDocument* document) const = 0;
    virtual void ClearImageView() = 0;
    virtual void StopViewDecode() = 0;
    // The frame's background decoder (may be null).
    virtual CBackgroundDecoder* BackgroundDecoder() const = 0;
    virtual void BeginProgress() {}
};

// How a page is brought to its full size (PrepareDocument) or to the image area's.
struct PrepareArgs {
    int page = -1;
    bool checkFormat = true;
    bool allowDeep = false;
    int requestFlag = 0;          // PrepareDocumentForArea: stop the background decoder first
    bool useDevelopSettings = false;
    int requestValue = 0;
    std::wstring developSettings; // the item's text, given when useDevelopSettings is set
    bool modeFour = false;        // PrepareDocumentForArea only
};
// A document's pages as the frame read them before the worker took it: the frame must not ask
// the document itself until the worker's report (its decode rewrites what the answers come from).
struct DocumentPages {
    int count = 0, current = 0;
    bool animated = false;
};
enum class PrepareOutcome {
    ready,              // the page is decoded as asked
    waitingForDecoder,  // the background decoder finishes it (its event completes the step)
    decoding,           // the decode worker decodes it; its finish event shows the page
};

// The facts ChooseViewDocument and ChooseDevelopDocument take about the current item.
struct CurrentItemFacts {
    bool savable = false;             // an encoder writes its format
    bool hasDevelopSettings = false;
    bool hasKeptOriginal = false;
    bool inChangedSavableItems = false;
    bool developPageState2 = false;   // the edit manager's filter page is the develop page in state 2
    bool frameHasDevelopSettings = false;  // Viewer::HasDevelopSettings
    bool hasStoredRendering = false;
};
// How the chooser gets new documents of the current item; each gives null when it cannot.
class IItemDocumentMaker {
public:
    virtual ~IItemDocumentMaker() = default;
    virtual std::unique_ptr<IViewerDocument> OpenItem() = 0;
    virtual std::unique_ptr<IViewerDocument> OpenKeptOriginal() = 0;
    virtual std::unique_ptr<IViewerDocument> OpenRendering() = 0;
};
// ChooseDevelopDocument's codes: how the caller prepares the document.
enum DevelopDocumentCode : int {
    kDevelopSavable = 0,         // PrepareDocument
    kDevelopArea = 1,            // PrepareDocumentForArea
    kDevelopAreaModeFour = 2,    // PrepareDocumentForArea with modeFour
    kDevelopKeptOriginal = 3,    // PrepareDocument
    kDevelopStoredRendering = 4, // PrepareDocumentForArea
};

class ViewerDocuments {
public:
    // `finished` is the worker's report (called on its thread; it only posts).
    ViewerDocuments(IViewerDocumentsHost& host, DecodeWorker::Finished finished);
    ~ViewerDocuments();
    ViewerDocuments(const ViewerDocuments&) = delete;
    ViewerDocuments& operator=(const ViewerDocuments&) = delete;

    // A document joins the viewer's documents; the slot operations take only such documents.
    // One that no slot takes is freed by the next slot operation.
    IViewerDocument* Adopt(std::unique_ptr<IViewerDocument> document);
    bool Holds(const IViewerDocument* document) const;
    size_t OwnedCount() const { return m_owned.size(); }

    void SetShownDocument(IViewerDocument* document);
    void ReleaseShownDocument();
    void ReleaseReadAheadDocument();
    void ReleaseKeptDocument();
    void SetReadAheadDocument(int index, IViewerDocument* document);
    void SetKeptDocument(int index, IViewerDocument* document);
    // True when the read-ahead must be decoded again; resets it when it is too small for the zoom.
    bool DropStaleReadAhead();
    bool IsSameSize(IViewerDocument* document, int width, int height) const;

    IViewerDocument* ChooseViewDocument(const CurrentItemFacts& facts, IItemDocumentMaker& maker,
                                        bool& useDevelopSettings, bool& madeNew);
    IViewerDocument* ChooseDevelopDocument(const CurrentItemFacts& facts, IItemDocumentMaker& maker, int& code);
    PrepareOutcome PrepareDocument(IViewerDocument* document, const PrepareArgs& args);
    PrepareOutcome PrepareDocumentForArea(IViewerDocument* document, const PrepareArgs& args);
    // The background decoder's finish event: true when it completes a waiting prepare step (its
    // generation is the decoder's current one).
    bool OnBackgroundDecoderFinished(uint64_t generation);
    // The background decoder's read-ahead result: it replaces the read-ahead slot's document when
    // that is of the same file, and is freed otherwise. True when it was taken.
    bool TakeReadAheadResult(std::unique_ptr<IViewerDocument> document);
    // A move while a prepare step waits: the decoder stops at its next progress check.
    void CancelWaitingPrepare();
    bool IsPrepareWaiting() const { return m_waitingGeneration != 0; }

    // The worker on the read-ahead document with the request in m_displayInfo.
    void StartBackgroundDecode();
    void StopBackgroundDecode();
    // The worker's finish event arrived on the frame's thread: joins the worker and clears the
    // document in decoding. False for the event of an earlier run.
    bool OnWorkerFinished(uint64_t run);
    DecodeWorker& Worker() { return m_worker; }
    DecodeInterrupt& Interrupt() { return m_interrupt; }
    // The run that decodes the shown document for display (0 when none).
    uint64_t DisplayRun() const { return m_displayRun; }
    // The worker's document's pages from before it started, or null when `document` is not with
    // the worker.
    const DocumentPages* PagesWhileWithWorker(const IViewerDocument* document) const {
        return document && document == m_pWorkerImage ? &m_workerPages : nullptr;
    }

    IViewerDocument* m_pImage = nullptr;
    IViewerDocument* m_pReadAheadImage = nullptr;
    int m_nReadAheadIndex = -1;
    IViewerDocument* m_pCachedImage = nullptr;
    int m_nCachedIndex = -1;
    IViewerDocument* m_pWorkerImage = nullptr;

private:
    // Hands `document` to the worker (its pages read first, on this thread).
    uint64_t StartWorkerOn(IViewerDocument* document, const DecodeInterrupt* interrupt);
    // Clears the slot; frees its document when no other slot holds it (the worker first stopped).
    void ReleaseSlot(IViewerDocument*& slot);
    // Frees the adopted documents that no slot holds.
    void Collect();
    void Free(IViewerDocument* document);
    PrepareOutcome Prepare(IViewerDocument* document, const PrepareArgs& args, bool forArea);
    IViewerDocument* OwnDocument(IViewerDocument* candidate, IItemDocumentMaker& maker, bool& madeNew);

    IViewerDocumentsHost& m_host;
    std::vector<std::unique_ptr<IViewerDocument>> m_owned;
    DecodeInterrupt m_interrupt;
    uint64_t m_waitingGeneration = 0;
    uint64_t m_displayRun = 0;
    DocumentPages m_workerPages;
    DecodeWorker m_worker;  // last: stopped before the documents go
};
