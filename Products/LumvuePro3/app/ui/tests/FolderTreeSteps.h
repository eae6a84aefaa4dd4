// The program tests that open Pictures in the Folders pane, as a person opens it.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include <wx/image.h>

#include "LumvueProgramTest.h"

class FolderTreeProgramTest : public LumvueProgramTest {
protected:
    explicit FolderTreeProgramTest(std::string prefix = "program-test") : LumvueProgramTest(std::move(prefix)) {}

    // Where the frame at 1024 x 700 shows Pictures (a folder of the home folder, the one listed
    // at the start) in the Folders pane: its expand button and its name.
    static inline const wxPoint kPicturesExpander{49, 143};
    static inline const wxRect kPicturesExpanderArea{44, 137, 12, 13}, kPicturesName{78, 134, 56, 18};

    // Waits until the Folders pane shows Pictures' row with its expand button; false when it did
    // not. The tree fills on a worker after the file list's first screen: until then a click into
    // the pane meets no row and is lost.
    bool WaitForPicturesInTheTree(const std::string& frame) {
        return WaitForShot(frame, [](const wxImage& shot) {
            return looks::TextIsReadable(shot, kPicturesName) && looks::TextIsReadable(shot, kPicturesExpanderArea);
        });
    }
    // Pictures opened by its expand button once its row is there; true once `opened` answers true
    // for a shot (its sub-folders drawn: they are listed on a worker).
    bool OpenPicturesInTheTree(const std::string& frame, const std::function<bool(const wxImage&)>& opened) {
        EXPECT_TRUE(WaitForPicturesInTheTree(frame)) << "the Folders pane never showed Pictures with its expand button";
        ClickAt(frame, kPicturesExpander);
        return WaitForShot(frame, opened);
    }
};
