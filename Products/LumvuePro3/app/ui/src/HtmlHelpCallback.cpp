/*
 * Turns a numbered help request into an HTML Help command on LumvuePro3.chm in the program folder.
 * The viewer set by SetHelpViewer is used in place of HtmlHelpW.
 */
#include "LumvueAppUI/HtmlHelpCallback.h"

#include "Foundation/TestEvents.h"
#include "FoundationUI/HtmlHelp.h"
#include "PlugIns/HelpCallback.h"
#include "Shell/AssociationCheck.h"
#include "Win/WidePath.h"

namespace {

HelpViewerFn g_viewer = nullptr;

}  // namespace

void SetHelpViewer(HelpViewerFn viewer) { g_viewer = viewer; }

int HtmlHelpCallback(void* owner, int request, uintptr_t topic) {
    UINT command = 0;
    switch (request) {
    // Answered without opening anything or recording an event.
    case kHelpRequestProbe: return kHelpProbeAnswer;
    case kHelpRequestTopic: command = HH_HELP_CONTEXT; break;
    case kHelpRequestContents:
        command = HH_DISPLAY_TOC;
        topic = 0;
        break;
    case kHelpRequestControl: command = HH_TP_HELP_WM_HELP; break;
    default: return 0;
    }
    const std::wstring file = win::WideOfPath(shell::AssociationCheck::ProgramFolder() / "LumvuePro3.chm");
    const HelpViewerFn viewer = g_viewer ? g_viewer : &HtmlHelpW;
    // The owner arrives untyped, so the caller must pass a wxWindow pointer or null.
    const bool shown = viewer(static_cast<wxWindow*>(owner), file.c_str(), command, topic) != nullptr;
    test_events::Event("help asked").Add("request", request).Add("shown", shown);
    return shown ? 1 : 0;
}
