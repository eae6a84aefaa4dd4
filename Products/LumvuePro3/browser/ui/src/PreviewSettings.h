// What the preview pane's windows share: single reads of the browser settings and its menus.
#pragma once

#include <functional>
#include <memory>

#include <wx/menu.h>

#include "Browser/IBrowser.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"

// One browser setting, read under the options' lock; `fallback` without options.
template <class T>
T ReadBrowserOption(IBrowser* frame, T CBrowserOptions::*member, T fallback) {
    COptions* options = frame ? frame->GetOptions() : nullptr;
    if (!options) return fallback;
    auto group = options->GetBrowserOptions();
    auto lock = group.Lock();
    CBrowserOptions* values = lock.Get();
    return values ? values->*member : fallback;
}

// Changes the browser settings under their lock; false without options.
bool WriteBrowserOptions(IBrowser* frame, const std::function<void(CBrowserOptions&)>& write);


// The pane's layout items after a separator: picture, information or both, and where the
// information stands while both show. The frame carries them out (SendToFrame).
void AppendPreviewLayoutItems(wxMenu& menu, IBrowser* frame);
bool IsPreviewLayoutCommand(int command);
// Hands a command of the pane's menus to the frame's handlers.
void SendToFrame(IBrowser* frame, int command);
