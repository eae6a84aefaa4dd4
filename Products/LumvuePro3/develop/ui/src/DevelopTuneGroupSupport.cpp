#include "DevelopTuneGroupSupport.h"

#include "DevelopMode/DevelopCallback.h"
#include "DevelopModeUI/DevelopGroupContainerCtrl.h"
#include "Foundation/TestEvents.h"

#include <memory>
#include <string>

#include <wx/toplevel.h>

namespace develop_tune {

void AnnounceLayout(CDevelopGroup& group, wxWindow* control, std::string name) {
    if (!test_events::Enabled() || !control) return;
    // Told again whenever the place or the visibility changed since the last time.
    auto last = std::make_shared<std::string>();
    auto announce = [&group, control, last, name] {
        CDevelopGroupContainerCtrl* column = group.GetContainer();
        wxWindow* frame = wxGetTopLevelParent(&group);
        if (!column || !frame) return;
        const wxRect cell = column->GetCellRect(&group, develop_groups::CaptionCell::Expander);
        const wxPoint expander = frame->ScreenToClient(column->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2));
        const wxRect place(frame->ScreenToClient(control->GetScreenPosition()), control->GetSize());
        auto fill = [&](auto& fields) {
            fields.Add("shown", group.IsShownOnScreen())
                .Add("expanderX", expander.x)
                .Add("expanderY", expander.y)
                .Add("controlX", place.x)
                .Add("controlY", place.y)
                .Add("controlWidth", place.width)
                .Add("controlHeight", place.height);
        };
        test_events::Fields now(true);
        fill(now);
        if (now.text() == *last) return;
        *last = now.text();
        test_events::Event event("develop group laid out");
        event.Add("group", name.empty() ? wxString(group.Title()).utf8_string() : name);
        fill(event);
    };
    // The column places and scrolls its groups as it paints: the control's paint tells the place
    // it is drawn at.
    control->Bind(wxEVT_PAINT, [&group, announce](wxPaintEvent& event) {
        event.Skip();
        group.CallAfter(announce);
    });
    // Captions move when groups above open or close: the column paints them then.
    if (CDevelopGroupContainerCtrl* column = group.GetContainer())
        column->Bind(wxEVT_PAINT, [&group, announce](wxPaintEvent& event) {
            event.Skip();
            group.CallAfter(announce);
        });
    group.Bind(wxEVT_SHOW, [&group, announce](wxShowEvent& event) {
        event.Skip();
        group.CallAfter(announce);
    });
}

void ReportUserChange(CDevelopGroup& group, int& active, bool always) {
    // The caption's switch shows the new state; the one change below records both.
    if ((always || group.IsRecording()) && !active) {
        active = 1;
        if (group.GetContainer()) group.GetContainer()->Refresh(false);
    }
    if (!group.GetCallback()) return;
    group.NotifyChanged(kApplyPreview);
    test_events::Event("develop group changed").Add("group", wxString(group.Title()).utf8_string());
}

}  // namespace develop_tune
