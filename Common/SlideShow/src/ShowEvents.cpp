/*
 * Writes a show's course to the test events: its start, the slides and transition frames, the
 * sounds opened and the close with its reason. CShowEventLog keeps the order by flags, so slides
 * are logged only between Started and Closed, and start and close once each. The flags move on
 * even while test events are off.
 */
#include "SlideShow/ShowEvents.h"

#include <filesystem>

#include "Foundation/TestEvents.h"
#include "SlideShow/SlideShowItem.h"
#include "Win/TextCodec.h"

const char* ShowCloseReasonName(ShowCloseReason reason) {
    switch (reason) {
        case ShowCloseReason::Escape: return "escape";
        case ShowCloseReason::Input: return "input";
        case ShowCloseReason::End: return "end";
        case ShowCloseReason::CloseButton: return "close button";
        case ShowCloseReason::ExitLink: return "exit link";
        case ShowCloseReason::Suspend: return "suspend";
        case ShowCloseReason::Caller: break;
    }
    // Reached for Caller and for a value outside the enum.
    return "caller";
}

void LogShowSoundOpened(bool music, const std::wstring& file) {
    if (!test_events::Enabled()) return;
    // Only the file's name is logged, without its folder.
    test_events::Event(music ? "music started" : "annotation started")
        .Add("name", std::filesystem::path(win::WideToUtf8(file)).filename().string());
}

void CShowEventLog::Started(int items, int displayKind) {
    if (m_started) return;
    // Set before the check for test events, since SlideShown and Closed depend on it whether or
    // not this event is written.
    m_started = true;
    if (!test_events::Enabled()) return;
    test_events::Event("slideshow started")
        .Add("engine", m_engine)
        .Add("items", items)
        .Add("display kind", displayKind);
}

void CShowEventLog::SlideShown(int position, int item, CSlideShowItem& shown, const std::wstring& transition) {
    if (!m_started || m_closed || !test_events::Enabled()) return;
    // An item that is not a CSlideItemBody has no header text to ask for and is logged with an
    // empty one.
    const auto* body = dynamic_cast<const CSlideItemBody*>(&shown);
    test_events::Event("slide shown")
        .Add("engine", m_engine)
        .Add("position", position)
        .Add("item", item)
        .Add("name", std::filesystem::path(win::WideToUtf8(shown.GetPath())).filename().string())
        .Add("transition", win::WideToUtf8(transition))
        .Add("header", body ? win::WideToUtf8(body->GetHeaderText()) : std::string());
}

void CShowEventLog::TransitionFramed(const std::wstring& transition) const {
    if (!test_events::Enabled()) return;
    test_events::Event("slide transition frame").Add("engine", m_engine).Add("transition", win::WideToUtf8(transition));
}

void CShowEventLog::NoteClose(ShowCloseReason reason) {
    // The first reason wins: Escape followed by End is logged as "escape". It must be noted before
    // Closed, which writes it.
    if (m_reasonTold || m_closed) return;
    m_reasonTold = true;
    m_reason = reason;
}

void CShowEventLog::Closed() {
    if (!m_started || m_closed) return;
    m_closed = true;
    if (test_events::Enabled())
        test_events::Event("slideshow closed").Add("engine", m_engine).Add("reason", ShowCloseReasonName(m_reason));
}
