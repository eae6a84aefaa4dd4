// A loader thread decodes an animation progressively while the user-interface thread reads the
// page count, flags and frame delays, as the viewer's animation timer does.
#include <atomic>
#include <thread>

#include "CodecFixtures.h"

namespace ThreadTests_cpp {
namespace {

TEST(ImageThreads, PageSnapshotIsReadWhileTheLoaderAppendsPages) {
    const fs::path path = MakeFixture(kFixtures[3]);  // the animated GIF
    for (int round = 0; round < 5; ++round) {
        Image image(W(path).c_str());
        std::atomic<bool> done{false};
        std::thread loader([&] {
            ImageLoadOptions options;
            options.allPages = 1;
            RunProgressive(image, options, 3);
            done = true;
        });
        int seenPages = 0, decoded = 0;
        while (!done) {
            const int count = image.GetPageRecordCount();
            seenPages = std::max(seenPages, count);
            for (int page = 0; page < count; ++page) {
                if (image.GetPageFlagsSnapshot(page) & kPageDecoded) ++decoded;
                EXPECT_GE(image.GetFrameDelay(page), 0);
            }
        }
        loader.join();
        EXPECT_EQ(image.GetPageRecordCount(), 3);
        for (int page = 0; page < 3; ++page) EXPECT_TRUE(image.GetPageFlagsSnapshot(page) & kPageDecoded);
        EXPECT_LE(seenPages, 3);
        (void)decoded;
    }
}

}  // namespace
}  // namespace ThreadTests_cpp
