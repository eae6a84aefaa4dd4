// What the view and category commands share: the file list's options read and written under
// their lock, and the tick of a checkable menu item.
#pragma once

#include <utility>

#include <wx/event.h>
#include <wx/menu.h>

#include "Chrome/MenuModel.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"

// A wxUpdateUIEvent's tick only for a checkable item: the list's context menu asks the frame about
// its own ids too, some of them the ids of these commands.
inline void SetTick(wxUpdateUIEvent& event, bool on) {
    if (auto* menu = dynamic_cast<wxMenu*>(event.GetEventObject())) {
        const wxMenuItem* item = menu->FindItem(event.GetId());
        if (!item || !item->IsCheckable()) return;
    }
    event.Check(on);
}

inline MenuItem Check(int command, const wchar_t* text) {
    MenuItem item = MenuItem::Command(command, text);
    item.checkable = true;
    return item;
}

template <class F>
auto ReadList(COptions* options, F read) -> decltype(read(std::declval<CFileListOptions&>())) {
    using R = decltype(read(std::declval<CFileListOptions&>()));
    if (!options) return R();
    auto group = options->GetFileListOptions();
    auto lock = group.Lock();
    return lock.Get() ? read(*lock.Get()) : R();
}
template <class F>
void WriteList(COptions* options, F write) {
    if (!options) return;
    auto group = options->GetFileListOptions();
    auto lock = group.Lock();
    if (CFileListOptions* o = lock.Get()) write(*o);
}
