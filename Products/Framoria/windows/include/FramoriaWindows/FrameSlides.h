// What a photo frame does with its pictures: the lists of its folder, their natural order and the
// choice of the next picture. The frame owns it; the window thread uses it, except for a full scan,
// which fills only the full list.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

namespace framoria {

// One picture of a list.
struct _FileItem {
    std::wstring path;
};

// The frame's timers: the next picture, and a transition's steps.
inline constexpr UINT kSlideTimer = 8811;
inline constexpr UINT kTransitionTimer = 8812;
inline constexpr UINT kTransitionPeriod = 100;  // ms
// A transition runs from this step up to kTransitionLastStep.
inline constexpr int kTransitionFirstStep = -40;
inline constexpr int kTransitionLastStep = 40;

// What the pictures need of their frame window. Every call comes on the window's thread.
class IFrameSlidesHost {
public:
    virtual ~IFrameSlidesHost() = default;
    // A timer of the frame; starting one that runs restarts it.
    virtual void StartTimer(UINT id, UINT milliseconds) = 0;
    virtual void StopTimer(UINT id) = 0;
    virtual bool IsTimerRunning(UINT id) const = 0;
    // Seconds a picture stays.
    virtual int GetSlideDuration() const = 0;
    // Whether the frame has its Play and Pause buttons; shows Play and hides Pause, or the reverse.
    virtual bool HasPlayPauseButtons() const = 0;
    virtual void ShowPlayButton(bool play) = 0;
    // Draws the frame at the opacity the cursor asks for.
    virtual void RenderAutomatic() = 0;
    // The picture area in the frame; pictures are decoded no larger.
    virtual RECT GetPictureRect() const = 0;
    virtual void Bell() = 0;
    // Runs `work` on the window's thread later; dropped when the frame is gone.
    virtual void RunOnUiThread(std::function<void()> work) = 0;
};

// The frame's transitions between pictures.
enum FrameTransition : int { kTransitionNone = 0, kTransitionSlide = 1, kTransitionFade = 2 };

// Names with their digit runs compared as numbers ("img2" before "img10", "a07" equal to "a7")
// and their other characters without case by the user's collation ("Photo" equals "photo").
// Runs past the 32-bit range make it a compare of the whole texts without case.
int NaturalCompare(const wchar_t* first, const wchar_t* second);

class CFrameSlides {
public:
    // The quick scan's limit: a frame over a large folder shows its first picture at once.
    static constexpr int kQuickScanLimit = 10;

    explicit CFrameSlides(IFrameSlidesHost* host = nullptr) : m_host(host) {}
    ~CFrameSlides() { Destroy(); }
    CFrameSlides(const CFrameSlides&) = delete;
    CFrameSlides& operator=(const CFrameSlides&) = delete;

    // Shows `folder` from scratch: a running full scan is stopped first; the quick scan finds up
    // to ten pictures, and a worker lists the rest when there are more.
    void StartScan(const std::wstring& folder, BOOL includeSubfolders);
    // Stops and waits for a running full scan; the frame calls it before it goes.
    void Destroy();
    bool IsScanRunning() const { return m_scanRunning; }

    // TRUE when the listing came to its end or was stopped, FALSE when the first list reached
    // `limit`. Limited: into the first list; else into the full list (limit -1). Subfolders are
    // entered only when included, and never through a symbolic link.
    BOOL ScanFolder(const std::wstring& folder, BOOL includeSubfolders, int limit, BOOL limited);
    void AddFile(const std::wstring& path, int limit, BOOL limited);
    // Not a thumbnail (".thm" anywhere), a format a loaded decoder reads, and not one of the
    // formats it lists only for other uses (flags 4 or 8).
    static BOOL IsShowableFile(const std::wstring& path);
    void SortList(BOOL fullList);
    void ClearList(BOOL fullList);

    // The active list's entry at `index`, which becomes the current index; empty below 0 (the
    // current index stays) and beyond the list.
    std::wstring GetFileAt(int index);
    // The index the slide timer shows next: in order with wrap, or the sequence modulo the count
    // at random; -1 for an empty list.
    int NextIndex();

    BOOL GetUseFullList() const { return m_useFullList; }
    int GetCurrentIndex() const { return m_currentIndex; }
    // Random order draws from the window thread's runtime sequence, seeded by the frame.
    void SetRandomOrder(bool random) { m_random = random; }
    int GetCount() const { return int(ActiveList().size()); }
    const std::vector<std::unique_ptr<_FileItem>>& GetList(BOOL fullList) const {
        return fullList ? m_fullList : m_firstList;
    }

    // Decodes `path` into the picture area's size; TRUE when it became the current picture (the
    // current one becomes the previous one). Under 3 pixels wide or high is refused.
    BOOL LoadImage(const std::wstring& path);
    // The slide timer: the next picture, with its transition when the frame has one.
    void NextSlide();
    // The Previous and Next buttons: the bell at the ends of the list.
    void ShowPrevious();
    void ShowNext();
    void SetPaused(BOOL paused, BOOL redraw);
    BOOL IsPaused() const { return m_paused; }

    // The transition the frame shows between pictures, whether one runs and its step.
    // A value that names no transition (a stored "Transition" of 3) is none: running its timing
    // would show the bare background for eight seconds at every change.
    void SetTransition(int transition) {
        m_transition = transition == kTransitionSlide || transition == kTransitionFade ? transition : kTransitionNone;
    }
    int GetTransition() const { return m_transition; }
    bool IsTransitionRunning() const { return m_transitionRunning; }
    int GetTransitionStep() const { return m_transitionStep; }
    // The transition timer: the next step drawn; after the last the slide timer starts again
    // unless the show is paused.
    void TransitionTick();
    // Ends a running transition at once; draws nothing.
    void StopTransition();
    const CDIBPtr& GetCurrentImage() const { return m_current; }
    const CDIBPtr& GetPreviousImage() const { return m_previous; }

private:
    using FileList = std::vector<std::unique_ptr<_FileItem>>;
    const FileList& ActiveList() const { return GetList(m_useFullList); }
    // The worker: lists and sorts the full list, then hands it to the window's thread.
    void ScanThreadProc(std::wstring folder, BOOL includeSubfolders, int generation);
    void ShowAt(int index);
    void ShowRandom();
    void StopWorker();

    IFrameSlidesHost* m_host;
    std::thread m_worker;
    std::atomic<bool> m_scanRunning{false};
    // Counts the scans, so that the hand-over of a stopped one is dropped.
    int m_generation = 0;
    // Tells a hand-over whether this object still lives.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    BOOL m_paused = FALSE;
    int m_transition = kTransitionNone;
    bool m_transitionRunning = false;
    int m_transitionStep = 0;
    CDIBPtr m_current;
    CDIBPtr m_previous;

    std::vector<std::unique_ptr<_FileItem>> m_firstList;
    std::vector<std::unique_ptr<_FileItem>> m_fullList;
    BOOL m_useFullList = FALSE;
    int m_currentIndex = -1;
    bool m_random = false;
    std::atomic<bool> m_stopScan{false};
};

}  // namespace framoria
