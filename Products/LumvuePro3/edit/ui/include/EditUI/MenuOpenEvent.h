// The test event log hears which commands a pop-up menu offers once it is open, since a program
// test cannot read an open GTK menu.
#pragma once

#include <string>

#include <wx/menu.h>

#include "Foundation/TestEvents.h"

// `name` (with the items' ids and enabled states) when `menu` opens; nothing outside tests.
inline void NoteMenuWhenOpen(wxMenu& menu, std::string name) {
    menu.Bind(wxEVT_MENU_OPEN, [shown = &menu, name = std::move(name)](wxMenuEvent& event) {
        event.Skip();
        if (event.GetMenu() != shown || !test_events::Enabled()) return;
        test_events::List items;
        for (const wxMenuItem* item : shown->GetMenuItems())
            if (!item->IsSeparator()) items.Next().Add("id", item->GetId()).Add("enabled", item->IsEnabled());
        test_events::Event(name.c_str()).Add("items", items);
    });
}
