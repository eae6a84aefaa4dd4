// The request queue: only the newest request waits, repeats are dropped, and the direction says
// which side of the page to fetch first.
#include <gtest/gtest.h>

#include "FileList/ThumbRequest.h"

namespace ThumbRequestQueueTest_cpp {
namespace {
namespace {

ThumbRequest Take(ThumbRequestQueue& queue, int32_t* direction = nullptr) {
    ThumbRequest request;
    int32_t dir = -1;
    EXPECT_TRUE(queue.Wait(request, dir));
    if (direction) *direction = dir;
    return request;
}

TEST(ThumbRequestQueueTest, RepeatsAreDroppedAndAChangedEndAlwaysArrives) {
    ThumbRequestQueue queue;
    queue.PostRange(0, 9, 4, 3);
    queue.PostRange(0, 9, 4, 3);  // same as the pending one
    ThumbRequest taken = Take(queue);
    EXPECT_EQ(taken.first, 0);
    EXPECT_EQ(taken.last, 9);
    EXPECT_EQ(taken.kind, ThumbRequest::kRange);
    EXPECT_FALSE(queue.IsPending());

    queue.PostRange(0, 9, 4, 3);  // same as the one just taken
    EXPECT_FALSE(queue.IsPending());

    // What a request for the visible page does: the page, then the page and one more item.
    queue.PostRange(0, 9, 4, 3);
    queue.PostRange(0, 10, 4, 3);
    ASSERT_TRUE(queue.IsPending());
    EXPECT_EQ(Take(queue).last, 10);

    // Also when the first of the two was pending and already equal to the last taken.
    queue.PostRange(0, 9, 4, 3);
    ASSERT_TRUE(queue.IsPending());
    queue.PostRange(0, 10, 4, 3);
    EXPECT_EQ(Take(queue).last, 10);
}

TEST(ThumbRequestQueueTest, DirectionComparesWithTheReplacedRequest) {
    struct Case {
        int32_t previousFirst, nextFirst, direction;
    } cases[] = {
        {10, 5, 1},   // earlier
        {10, 10, 2},  // same start, other end
        {10, 20, 2},  // later
    };
    for (const Case& c : cases) {
        ThumbRequestQueue queue;
        queue.PostRange(c.previousFirst, c.previousFirst + 9, 2, 5);
        Take(queue);
        queue.PostRange(c.nextFirst, c.nextFirst + 11, 2, 5);
        int32_t direction = 0;
        Take(queue, &direction);
        EXPECT_EQ(direction, c.direction) << c.previousFirst << " -> " << c.nextFirst;

        // Against a pending request that is replaced.
        queue.PostRange(c.previousFirst, c.previousFirst + 7, 2, 5);
        queue.PostRange(c.nextFirst, c.nextFirst + 5, 2, 5);
        Take(queue, &direction);
        EXPECT_EQ(direction, c.direction) << "pending " << c.previousFirst << " -> " << c.nextFirst;
    }
}

TEST(ThumbRequestQueueTest, ListRequestsCompareTheirTriples) {
    ThumbRequestQueue queue;
    const std::vector<IntTriple_tag> page = {{1, 4, 9}, {2, 0, 3}};
    queue.PostList(page, 10);
    queue.PostList(page, 20);  // the count beyond the page is no part of the comparison
    ThumbRequest taken = Take(queue);
    EXPECT_EQ(taken.kind, ThumbRequest::kList);
    EXPECT_EQ(taken.listValue, 10);
    queue.PostList(page, 10);
    EXPECT_FALSE(queue.IsPending());

    int32_t direction = 0;
    queue.PostList({{1, 2, 9}}, 10);  // same group, earlier start
    Take(queue, &direction);
    EXPECT_EQ(direction, 1);
    queue.PostList({{0, 50, 60}}, 10);  // earlier group wins over a later index
    Take(queue, &direction);
    EXPECT_EQ(direction, 1);
    queue.PostList({{0, 50, 61}}, 10);  // same (group, first)
    Take(queue, &direction);
    EXPECT_EQ(direction, 2);
}

TEST(ThumbRequestQueueTest, StopHandsOutThePendingRequestFirstAndResetClearsAll) {
    ThumbRequestQueue queue;
    queue.PostRange(3, 8, 1, 6);
    queue.Stop();
    EXPECT_EQ(queue.IsStopped(), 1);
    ThumbRequest request;
    int32_t direction = 0;
    EXPECT_TRUE(queue.Wait(request, direction));
    EXPECT_EQ(request.first, 3);
    EXPECT_FALSE(queue.Wait(request, direction));

    queue.PostRange(0, 4, 1, 5);
    queue.Reset();
    EXPECT_EQ(queue.IsStopped(), 0);
    EXPECT_FALSE(queue.IsPending());
    // The last request is forgotten too: the range taken before is accepted again.
    queue.PostRange(3, 8, 1, 6);
    EXPECT_TRUE(queue.IsPending());
    EXPECT_TRUE(queue.Wait(request, direction));
    EXPECT_EQ(direction, 2);
}

}  // namespace
}  // namespace
}  // namespace ThumbRequestQueueTest_cpp
