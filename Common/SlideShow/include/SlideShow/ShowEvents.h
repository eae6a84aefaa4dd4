// The show's own lines in the test event log, written alike by both engines, so that a test
// outside the program follows a show from its start through every slide on the screen to its
// close and its reason. Unset, the log costs one test of a flag per line.
#pragma once

#include <string>

class CSlideShowItem;

enum class ShowCloseReason { Caller, Escape, Input, End, CloseButton, ExitLink, Suspend };

// The reason as the log writes it ("escape", "end", "close button", ...).
const char* ShowCloseReasonName(ShowCloseReason reason);

// "music started" or "annotation started": a graph for the show's music, or for an item's sound,
// was made over `file` and is about to play. Both engines' media tell it.
void LogShowSoundOpened(bool music, const std::wstring& file);

class CShowEventLog {
public:
    // `engine`: "GL" or "CPU".
    explicit CShowEventLog(const char* engine) : m_engine(engine) {}

    // "slideshow started": the show's first slide is on the screen.
    void Started(int items, int displayKind);
    // "slide shown": `shown`, the item at `position` of the play order, is on the screen after
    // the transition named (empty: a cut, or the first slide), with its header's text as it was
    // expanded for it, so a test sees what a template gave without reading the screen.
    void SlideShown(int position, int item, CSlideShowItem& shown, const std::wstring& transition);
    // "slide transition frame": the first frame of a transition to the next slide has been
    // presented, the moment a user sees the show answer a key; `transition` is named as the
    // "slide shown" that ends it names it (empty for the fade to the end screen). Safe from the
    // thread that draws.
    void TransitionFramed(const std::wstring& transition) const;
    // The first reason told wins: a close asked for by Escape stays Escape through the clean-up
    // that follows it.
    void NoteClose(ShowCloseReason reason);
    // "slideshow closed", once and only after a start.
    void Closed();

    bool WasStarted() const { return m_started; }

private:
    const char* m_engine;
    bool m_started = false;
    bool m_closed = false;
    bool m_reasonTold = false;
    ShowCloseReason m_reason = ShowCloseReason::Caller;
};
