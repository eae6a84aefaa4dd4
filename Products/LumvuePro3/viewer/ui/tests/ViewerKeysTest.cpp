// The viewer's keys outside its accelerator table: the arrows step through the list when the
// picture does not scroll, and "+" and "-" step the zoom and back.
#include <gtest/gtest.h>

#include <wx/event.h>

#include "ImageLibUI/ImageView.h"
#include "ViewerGroupTesting.h"

namespace ViewerKeysTest_cpp {
namespace {
namespace {

class ViewerKeysTest : public ViewerGroupTest {
protected:
    ViewerKeysTest() : ViewerGroupTest("viewer-keys") {}
    // The key as the frame's char hook gets it.
    void Press(int key) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.SetEventObject(viewer_);
        viewer_->ProcessWindowEvent(event);
    }
    std::wstring ShownName() {
        const DirEntryRefCountPtr item = viewer_->GetCurrentDirEntry();
        return item ? std::filesystem::path(item->GetName()).filename().wstring() : L"";
    }
};

TEST_F(ViewerKeysTest, ArrowsStepAndPlusMinusZoom) {
    Viewer& viewer = MakeViewer();
    ShowPictures({"a.jpg", "b.jpg", "c.jpg"});
    struct Step {
        int key;
        const wchar_t* shown;
    };
    const Step steps[] = {{WXK_RIGHT, L"b.jpg"}, {WXK_RIGHT, L"c.jpg"}, {WXK_LEFT, L"b.jpg"}, {WXK_LEFT, L"a.jpg"}};
    for (const Step& step : steps) {
        Press(step.key);
        WaitForPicture(&viewer);
        EXPECT_EQ(ShownName(), step.shown) << step.key;
    }
    ImageView* view = viewer.Windows().imageView;
    const double fitted = view->GetZoom();
    Press('+');
    EXPECT_GT(view->GetZoom(), fitted);
    Press('-');
    EXPECT_DOUBLE_EQ(view->GetZoom(), fitted);
}

}  // namespace
}  // namespace
}  // namespace ViewerKeysTest_cpp
