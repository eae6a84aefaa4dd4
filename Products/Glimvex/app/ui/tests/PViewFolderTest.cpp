// The view over larger made folders: the status bar's count grows while the folder is listed, and
// stepping forward shows each next picture as the read-ahead decoded it before it became current.
#include <condition_variable>
#include <thread>

#include "PViewFixture.h"

namespace PViewFolderTest_cpp {
namespace {
namespace {

using namespace std::chrono_literals;

// The listing worker's status post is held until the UI thread has shown it, so that the count in
// between is seen on any machine, however fast the listing.
struct HeldPosts {
    std::mutex lock;
    std::condition_variable changed;
    int posts = 0;
    bool released = false;
    void Release() {
        std::lock_guard hold(lock);
        released = true;
        changed.notify_all();
    }
};

class HeldView : public PView {
public:
    HeldView(CViewFrame& frame, const std::wstring& path, int index, HeldPosts& held)
        : PView(frame, path, index), held_(held) {}
    // The view's threads call this object's functions: they end before its part of the object goes
    // (the view's own destructor stops them only once this part is gone).
    ~HeldView() override {
        held_.Release();
        StopReadAhead();
        for (int i = 0; i < 10'000 && (IsDiscoveryRunning() || IsReadAheadBusy()); ++i)
            std::this_thread::sleep_for(1ms);
    }
    void PostStatusUpdate() override {
        PView::PostStatusUpdate();
        std::unique_lock hold(held_.lock);
        ++held_.posts;
        held_.changed.wait_for(hold, 10s, [this] { return held_.released; });
    }

private:
    HeldPosts& held_;
};

class PViewFolder : public PViewWindow {
protected:
    // `count` copies of one small JPEG, or distinct ones: name0001.jpg and on.
    static fs::path MakeFolder(const std::string& name, int count, bool distinct) {
        const fs::path folder = root_ / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::string command = "convert -size 640x480";
        for (int i = 0; i < (distinct ? count : 1); ++i)
            command += " xc:'rgb(" + std::to_string(20 + 11 * i) + ",100," + std::to_string(230 - 9 * i) + ")'";
        command += " +adjoin -scene 1 '" + (folder / (name + "%04d.jpg")).string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        for (int i = 2; !distinct && i <= count; ++i)
            fs::copy_file(folder / (name + "0001.jpg"), folder / (name + Number(i) + ".jpg"));
        return folder;
    }
    static std::string Number(int i) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d", i);
        return text;
    }
    // The count of the "position/count" pane, 0 without one.
    int PaneCount() {
        const std::string text = Pane(0);
        const size_t slash = text.find('/');
        return slash == std::string::npos ? 0 : std::atoi(text.c_str() + slash + 1);
    }
    // Entries whose current page is decoded, and whether the one at `index` is.
    int DecodedEntries(int index, bool* decodedAt) {
        std::lock_guard hold(view_->ViewLock());
        glimvex::CFEntryTable& entries = view_->Entries();
        int decoded = 0;
        for (int i = 0; i < entries.GetCount(); ++i) {
            Image* image = entries.GetAt(i)->GetImage();
            const bool done = image && image->IsPageDecoded(-1);
            decoded += done;
            if (i == index) *decodedAt = done;
        }
        return decoded;
    }

    HeldPosts held_;
};

TEST_F(PViewFolder, TheCountGrowsWhileTheFolderIsListed) {
    const fs::path folder = MakeFolder("many", 150, false);
    frame_->makeView = [this](CMainFrameWnd& frame, const std::wstring& path, int index) {
        auto view = std::make_unique<HeldView>(frame, path, index, held_);
        view_ = view.get();
        return view;
    };
    frame_->OpenPath(win::Utf8ToWide((folder / "many0001.jpg").string()));
    ASSERT_NE(view_, nullptr);
    std::vector<int> seen;
    auto watch = [&] {
        const int count = PaneCount();
        if (count && (seen.empty() || seen.back() != count)) seen.push_back(count);
    };
    // What the open shows before any event of the listing is handled: the first pump may already
    // bring the worker's first post.
    watch();
    auto posts = [this] {
        std::lock_guard hold(held_.lock);
        return held_.posts;
    };
    // The opened file alone, then the hundred listed so far, as the worker's post shows them while
    // the worker waits.
    EXPECT_TRUE(PumpUntil([&] {
        watch();
        return posts() == 1 && PaneCount() == 101;
    }, 10000)) << Pane(0);
    held_.Release();
    EXPECT_TRUE(PumpUntil([&] {
        watch();
        return !seen.empty() && seen.back() == 150 && !view_->IsDiscoveryRunning();
    }, 10000)) << Pane(0);
    EXPECT_EQ(posts(), 1) << "one post for 149 files";
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 1);
    EXPECT_NE(std::find(seen.begin(), seen.end(), 101), seen.end());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the count only grows";
    EXPECT_EQ(Pane(0), "1/150");
    EXPECT_EQ(Title(), "many0001.jpg - Glimvex");
}

TEST_F(PViewFolder, SteppingForwardShowsEachNextPictureFromTheCache) {
    const int count = 20;
    const fs::path folder = MakeFolder("step", count, true);
    OpenFile(win::Utf8ToWide((folder / "step0001.jpg").string()), count);
    ASSERT_FALSE(HasFailure());
    std::vector<bool> asked;
    view_->onShowPage = [&asked](bool decoded) { asked.push_back(decoded); };
    for (int i = 1; i < count; ++i) {
        SCOPED_TRACE("to " + std::to_string(i + 1));
        // The read-ahead has decoded the next file into its entry before the step.
        bool ready = false;
        ASSERT_TRUE(PumpUntil([&] {
            DecodedEntries(i, &ready);
            return ready && !view_->IsReadAheadBusy();
        }, 10000));
        asked.clear();
        Keys("space");
        EXPECT_EQ(asked, std::vector<bool>{true}) << "the page was there when the entry became current";
        EXPECT_EQ(Pane(0), std::to_string(i + 1) + "/" + std::to_string(count));
        EXPECT_EQ(Title(), "step" + Number(i + 1) + ".jpg - Glimvex");
        EXPECT_LE(DecodedEntries(i, &ready), 4) << "pages leaving the four kept are dropped";
        // Its own file's picture: the blue falls with the number.
        const wxImage shot = Grab(frame_->GetHwnd());
        const wxRect inner = view_->GetImageView()->GetImageWindow()->GetRect();
        const wxPoint offset = view_->GetHwnd()->GetPosition();
        const wxColour middle =
            looks::PixelAt(shot, offset.x + inner.x + inner.width / 2, offset.y + inner.y + inner.height / 2);
        EXPECT_NEAR(middle.Red(), 20 + 11 * i, 6);
        EXPECT_NEAR(middle.Blue(), 230 - 9 * i, 6);
    }
}

}  // namespace
}  // namespace
}  // namespace PViewFolderTest_cpp
