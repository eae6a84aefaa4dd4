/*
 * Feeds a short RTF string into a rich text control that already holds text, then checks that the
 * plain text replaces the old and that bold and italic cover just the runs they were opened for.
 */
#include "ControlsUI/richtext/RtfRichTextFeed.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/richtext/richtextctrl.h>

namespace RtfRichTextFeedTest_cpp {
namespace {

TEST(RtfRichTextFeed, RunsKeepTheirStylesAndEscapesStayText) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "rtf list", wxDefaultPosition, wxSize(300, 100));
    auto* control = new wxRichTextCtrl(frame, wxID_ANY);
    control->SetValue("old text");
    ShowRtfList(*control, L"{\\rtf1 B, \\i a\\{1\\}\\i0 , \\b caf\\u233?\\b0 }");
    EXPECT_EQ(control->GetValue().ToStdWstring(), L"B, a{1}, caf\u00e9");
    struct Expect {
        long position;
        bool bold, italic;
    };
    // Positions count characters of the shown text: 3 is the italic a, 5 the 1 between the escaped
    // braces, 7 the comma after \i0, 9 the bold c.
    for (const Expect& e : {Expect{0, false, false}, Expect{3, false, true}, Expect{5, false, true},
                            Expect{7, false, false}, Expect{9, true, false}}) {
        wxRichTextAttr attr;
        ASSERT_TRUE(control->GetStyle(e.position, attr)) << e.position;
        EXPECT_EQ(attr.HasFontWeight() && attr.GetFontWeight() == wxFONTWEIGHT_BOLD, e.bold) << e.position;
        EXPECT_EQ(attr.HasFontItalic() && attr.GetFontStyle() == wxFONTSTYLE_ITALIC, e.italic) << e.position;
    }
    frame->Destroy();
}

}  // namespace
}  // namespace RtfRichTextFeedTest_cpp
