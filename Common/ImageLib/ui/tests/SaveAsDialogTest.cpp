/*
 * Drives the save dialog through its setters and Apply, without showing it. One request seeds the
 * dialog, and Apply then writes the dialog's state into a request and reports whether it could.
 * The dialog lives in an inner block, so it is gone before its parent frame is destroyed.
 */
#include "ImageLibUI/SaveAsDialog.h"

#include "ImageLib/DIBManager.h"
#include "ImageLibTesting/TestImages.h"
#include "ImageLibUI/ImageView.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <wx/app.h>
#include <wx/frame.h>

namespace SaveAsDialogTest_cpp {
namespace {

using namespace testimg;

namespace {

TEST(SaveAsDialog, RoundTripsItsOptionsAndPreviewsThePicture) {
    InitDIBManager();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "save");
    const auto before = std::filesystem::current_path();
    {
        CSaveAsRequest request;
        request.picture = Noise(64, 32, 24);
        request.path = L"/tmp/picture.jpg";
        // Each starting value differs from the one set later (0 to 1, 1 to 0, 3 to 1), so a setter
        // that did nothing would show.
        request.settings.keepDate = 0;
        request.settings.keepMetadata = 1;
        request.settings.quality = 3;
        CSaveAsDialog dialog(frame, request);
        // Unchanged, the request comes back as it went in.
        CSaveAsRequest same;
        ASSERT_TRUE(dialog.Apply(same));
        EXPECT_EQ(same.path, L"/tmp/picture.jpg");
        EXPECT_EQ(same.settings.keepDate, 0);
        EXPECT_EQ(same.settings.keepMetadata, 1);
        EXPECT_EQ(same.settings.quality, 3);
        // Changed, the changes land in the request.
        dialog.SetPath(L"/tmp/other.png");
        dialog.SetKeepDate(true);
        dialog.SetKeepMetadata(false);
        dialog.SetQuality(1);
        ASSERT_TRUE(dialog.Apply(request));
        EXPECT_EQ(request.path, L"/tmp/other.png");
        EXPECT_EQ(request.settings.keepDate, 1);
        EXPECT_EQ(request.settings.keepMetadata, 0);
        // The request carries this flag outside its settings too, and Apply must keep both in
        // step.
        EXPECT_EQ(request.keepMetadata, 0);
        EXPECT_EQ(request.settings.quality, 1);
        ASSERT_NE(dialog.GetPreview()->GetImage(), nullptr);
        EXPECT_EQ(dialog.GetPreview()->GetImage()->GetFileWidth(), 64);
        // A path longer than the request holds is refused.
        dialog.SetPath(L"/tmp/" + std::wstring(300, L'a'));
        // The path is 305 characters; a refused Apply must leave the earlier path in place.
        EXPECT_FALSE(dialog.Apply(request));
        EXPECT_EQ(request.path, L"/tmp/other.png");
    }
    EXPECT_EQ(std::filesystem::current_path(), before);
    frame->Destroy();
    // Destroy only queues a top-level window; idle processing deletes it.
    wxTheApp->ProcessIdle();
}

}  // namespace
}  // namespace
}  // namespace SaveAsDialogTest_cpp
