// Markup samples drawn through the wxDC surface, against reference pictures.
#include "ControlsUI/richtext/RichTextDcSurface.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>

#include "ReferenceImage.h"

namespace {

wxImage DrawMarkup(const CRichTextMarkup& markup, std::wstring_view text, int width, int height) {
    wxBitmap target(width, height, 24);
    {
        wxMemoryDC dc(target);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        CRichTextDcSurface surface(dc);
        CRichTextLayout layout(markup, surface);
        layout.SetWrapWidth(width - 8);
        layout.Measure(text);
        layout.Paint(4, 4, width - 8);
    }
    return target.ConvertToImage();
}

}  // namespace

TEST(RichTextGallery, FontsColoursJustifiedTextAndTable) {
    CRichTextMarkup markup;
    markup.SetStyleSheet(DefaultRichStyleSheet(0));
    const wchar_t* text =
        L"<h2>Import finished</h2><b>Bold</b>, <i>italic</i>, <u>underlined</u>, <font color=darkseagreen>green</font> "
        L"and <font bkgnd=yellow>marked</font> text.<br>"
        L"<justify>A justified paragraph stretches the lines it had to wrap, while its last line keeps its "
        L"natural spacing.</justify><hr width=50% size=2 color=gray>"
        L"<table border=1 cellpadding=3 bgcolor=#fbedbb bordercolor=gray><tr><td>Files</td><td>128</td></tr>"
        L"<tr><td colspan=2><a href=\"https://example.org\">Show the log</a></td></tr></table>";
    EXPECT_TRUE(MatchesReference(DrawMarkup(markup, text, 320, 260), "richtext-sample"));

    markup.SetDisabled(true, RGB(128, 128, 128));
    EXPECT_TRUE(MatchesReference(DrawMarkup(markup, text, 320, 260), "richtext-disabled"));
}
