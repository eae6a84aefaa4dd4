// The render thread over a transform that records its progress values and can hold a frame until
// the test lets it go, so that an abort or a quit lands inside a job on every schedule.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "Foundation/ThreadEvents.h"
#include "ImageLib/DIBManager.h"
#include "SlideShow/CpuTransforms.h"
#include "SlideShow/RenderJob.h"

namespace RenderJobTest_cpp {
namespace {

using ThreadLib::Event;

// The tests start a job on the render thread, stop that thread inside a chosen frame when they
// need to, and then check which frames ran and what was posted. The transform signals that it has
// entered the held frame and waits to be released; between the two the test can abort or quit at a
// known point. The post callback records the generation, which ties a post to the Begin that
// caused it. The transform is declared after the job and so dies first, which is why each test
// brings the job to rest before its scope ends.
class RecordingTransform : public CCpuTransform {
public:
    // `holdAt`: the frame (by progress) that waits for Release; -1 for none.
    RecordingTransform(int holdAt, int frameCount)
        : CCpuTransform(CpuTransformKind::Fade), m_hold(holdAt < 0 ? -1.0f : CRenderJob::Progress(holdAt, frameCount)) {}

    bool Execute(const CDIB& a, const CDIB& b, float progress, CDIB& out) const override {
        {
            // The lock covers the push alone. Held across the wait below, it would block the other
            // workers and Seen.
            std::lock_guard hold(m_lock);
            m_seen.push_back(progress);
        }
        // Exact comparison of floats works because both values come from the same Progress
        // function; -1 matches no frame, as the steps lie between 0 and 1.
        if (progress == m_hold) {
            entered.Set();
            released.Wait();
        }
        return CCpuTransform::Execute(a, b, progress, out);
    }
    std::vector<float> Seen() const {
        std::lock_guard hold(m_lock);
        std::vector<float> seen = m_seen;
        // Several workers may record their frames in any order, so the values are sorted before
        // they are compared.
        std::sort(seen.begin(), seen.end());
        return seen;
    }

    // Manual reset keeps the event set, so a wait that begins after the signal still returns.
    mutable Event entered{Event::Reset::Manual, false};
    mutable Event released{Event::Reset::Manual, false};

private:
    float m_hold;
    mutable std::mutex m_lock;
    mutable std::vector<float> m_seen;
};

// The callback keeps a pointer to this object, so it must outlive the job; the tests declare it
// first.
struct Posts {
    std::atomic<int> count{0};
    std::atomic<uint64_t> last{0};
    Event arrived{Event::Reset::Auto, false};
    CRenderJob::FramesReady Callback() {
        return [this](uint64_t generation) {
            // Stored before the event is set, so that a woken test reads the finished values.
            last = generation;
            ++count;
            arrived.Set();
        };
    }
};

struct Fixture {
    explicit Fixture(int frames) {
        InitDIBManager();
        a = MakeSurface(3, 2);
        b = MakeSurface(3, 2);
        for (int i = 0; i < frames; ++i) cache.push_back(MakeSurface(3, 2));
    }
    // The job gets bare pointers to the surfaces, the cache and the transform, which must live
    // until it is idle.
    RenderJobFrames Job(const CCpuTransform& transform) const {
        return RenderJobFrames{int(cache.size()), &transform, a.Get(), b.Get(), &cache};
    }
    CDIBPtr a, b;
    std::vector<CDIBPtr> cache;
};

void ExpectSteps(const std::vector<float>& seen, int n) {
    ASSERT_EQ(seen.size(), size_t(n));
    // Five frames take 1/6 to 5/6; 0 and 1 would be the two slides themselves.
    for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(seen[size_t(i)], float(i + 1) / float(n + 1)) << i;
}

TEST(RenderJob, FramesTakeTheProgressStepsBetweenTheTwoSlides) {
    for (int workers : {1, 3}) {
        Fixture fixture(5);
        Posts posts;
        CRenderJob job(posts.Callback(), workers);
        job.StartThread();
        RecordingTransform transform(-1, 5);
        job.AbortAndWaitIdle();
        const uint64_t generation = job.Begin(fixture.Job(transform));
        posts.arrived.Wait();
        job.AbortAndWaitIdle();
        ExpectSteps(transform.Seen(), 5);
        EXPECT_EQ(posts.count, 1);
        EXPECT_EQ(posts.last, generation);
    }
}

TEST(RenderJob, AnAbortedJobPostsNothingAndTheNextStartsClean) {
    for (int workers : {1, 3}) {
        Fixture fixture(5);
        Posts posts;
        CRenderJob job(posts.Callback(), workers);
        job.StartThread();
        RecordingTransform held(1, 5);
        job.Begin(fixture.Job(held));
        held.entered.Wait();
        // Abort must come before the release, so that the held frame finishes with the abort
        // already in force. Waiting for idle before the release would never return.
        job.Abort();
        held.released.Set();
        job.WaitIdle();
        EXPECT_EQ(posts.count, 0);
        // One worker stops right after the held frame; more may have begun others before.
        if (workers == 1) {
            EXPECT_EQ(held.Seen().size(), 2u);
        }
        job.AbortAndWaitIdle();

        RecordingTransform clean(-1, 5);
        const uint64_t generation = job.Begin(fixture.Job(clean));
        posts.arrived.Wait();
        job.AbortAndWaitIdle();
        ExpectSteps(clean.Seen(), 5);
        EXPECT_EQ(posts.count, 1);
        EXPECT_EQ(posts.last, generation);
    }
}

TEST(RenderJob, QuitDuringAJobEndsTheThread) {
    Fixture fixture(5);
    Posts posts;
    CRenderJob job(posts.Callback(), 1);
    job.StartThread();
    RecordingTransform held(2, 5);
    job.Begin(fixture.Job(held));
    held.entered.Wait();
    job.RequestQuit();
    held.released.Set();
    job.Join();
    EXPECT_EQ(posts.count, 0);
    // Frames 0, 1 and 2 were entered; the quit kept the lone worker from starting the fourth.
    EXPECT_EQ(held.Seen().size(), 3u);
}

// No frames to make: the post comes at once; a quit while idle ends the thread.
TEST(RenderJob, AJobWithoutFramesPostsAtOnce) {
    Fixture fixture(0);
    Posts posts;
    CRenderJob job(posts.Callback(), 2);
    job.StartThread();
    RecordingTransform transform(-1, 0);
    const uint64_t generation = job.Begin(fixture.Job(transform));
    posts.arrived.Wait();
    EXPECT_EQ(posts.last, generation);
    job.Quit();
    EXPECT_EQ(posts.count, 1);
}

}  // namespace
}  // namespace RenderJobTest_cpp
