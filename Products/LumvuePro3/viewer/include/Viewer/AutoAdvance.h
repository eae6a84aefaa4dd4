// The viewer's automatic advance: every "ViewerSSFlipDelay" milliseconds (timer 100) it shows
// the next page of a multi-page image or the next item of the list, forward, backward or in
// random order, and reads the image after it ahead so that the step finds it decoded.
#pragma once

#include <functional>

#include "Viewer/DecodeWorker.h"

class IViewerDocument;
class ViewerDocuments;

// Direction codes of a step.
enum AdvanceDirection : int { kAdvanceForward = 0, kAdvanceBackward = 1, kAdvanceRandom = 2, kAdvanceRandomBackward = 3 };

struct AutoAdvanceSettings {
    int flipDelayMs = 2000;  // "ViewerSSFlipDelay"
    bool wrap = true;        // "ViewerSSWrap"
    int sequenceMode = 0;    // "ViewerSSSequenceMode": 0 forward, 1 backward, 2 random
    bool waitForReady = true;  // "ViewerAutoFlipReady"
    bool readAhead = true;   // "ViewerSSReadAhead"
    bool playAudio = true;   // "ViewerSSPlayAudio"
};

// What the advance asks of the frame.
class IAutoAdvanceHost {
public:
    virtual ~IAutoAdvanceHost() = default;
    virtual AutoAdvanceSettings AdvanceSettings() const = 0;
    virtual bool StartAdvanceTimer(int periodMs) = 0;  // timer 100; false when it cannot start
    virtual void StopAdvanceTimer() = 0;
    virtual int ItemCount() const = 0;
    virtual int CurrentIndex() const = 0;
    virtual bool IsEditMode() const = 0;
    virtual bool IsPlugInViewShown() const = 0;
    virtual int PlugInViewIndex() const { return -1; }  // the item the plug-in view shows
    virtual void SelectPage(int page) = 0;
    virtual void ShowItemAt(int index) = 0;
    virtual void SelectInFilmstrip() {}
    // The random order (m_pOrder, m_pOrderIndex): built when none exists, rebuilt on request.
    virtual void EnsureRandomOrder() = 0;
    virtual void RebuildRandomOrder() = 0;
    virtual int RandomStepCount() const = 0;
    virtual int RandomStepOf(int index) const = 0;
    virtual int RandomItemAt(int step) const = 0;
    // The target item's cached image or a new document of it, adopted by the documents; null
    // when it has none.
    virtual IViewerDocument* OpenReadAheadDocument(int index) = 0;
    // The image view's loader still decodes the shown image.
    virtual bool IsShownImageDecoding() const { return false; }
    // What the read-ahead's decode request is made from.
    virtual BackgroundDecodeFacts DecodeFacts(IViewerDocument& readAhead) const = 0;
    // A new start: the page-thumbnail pane, the pointer position and the sound annotation.
    virtual void OnAdvanceStarted() {}
};

class AutoAdvance {
public:
    // `computeTarget(direction, wrap)` is the list's step rule.
    AutoAdvance(IAutoAdvanceHost& host, ViewerDocuments& documents, std::function<int(int, bool)> computeTarget);

    void StartAutoAdvance();
    // Running -> stopped: the timer is killed, the running and waiting flags cleared.
    void StopAutoAdvance();
    // Timer 100.
    void AutoAdvanceStep();
    void ReadAhead();
    // The read-ahead finished (its event, `ready` its payload): a waiting step runs at once.
    void OnNextImageReady(bool ready);
    // The show step ended (the image view reported its picture): the next step is timed from here.
    void OnItemShown();

    // 2243 is enabled when the list has more than one item or the current image several pages.
    bool CanToggle() const;
    void Toggle();

    bool IsRunning() const { return m_bAutoAdvance; }
    bool IsWaiting() const { return m_bWaitingForNext; }
    int Direction() const { return m_nDirection; }
    void SetDirection(int direction) { m_nDirection = direction; }
    bool m_bAdvancePaused = false;

private:
    int ReadAheadTarget() const;

    IAutoAdvanceHost& m_host;
    ViewerDocuments& m_documents;
    std::function<int(int, bool)> m_computeTarget;
    bool m_bAutoAdvance = false;
    bool m_bWaitingForNext = false;
    int m_nDirection = kAdvanceForward;
};
