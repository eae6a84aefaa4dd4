/*
 * Replaces a rich text control's content with runs read from RTF, carrying over bold and italic,
 * with the control frozen meanwhile to avoid flicker.
 */
#include "ControlsUI/richtext/RtfRichTextFeed.h"

#include <wx/richtext/richtextctrl.h>

#include "Controls/richtext/RtfRuns.h"

void ShowRtfList(wxRichTextCtrl& control, std::wstring_view rtf) {
    control.Freeze();
    control.Clear();
    for (const RtfRun& run : ReadRtfRuns(rtf)) {
        if (run.bold) control.BeginBold();
        if (run.italic) control.BeginItalic();
        control.WriteText(wxString(run.text));
        // Styles end in the reverse of the order they began, as the control stacks them.
        if (run.italic) control.EndItalic();
        if (run.bold) control.EndBold();
    }
    control.Thaw();
}
