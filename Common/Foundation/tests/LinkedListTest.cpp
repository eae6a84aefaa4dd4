/*
 * Exercises a doubly ended list of int, through removal at both ends, by value and by node. The
 * tests look at the order of the remaining values, the count and the end pointers, since a removal
 * has to keep all of these in agreement.
 */
#include "Foundation/LinkedList.h"

#include <gtest/gtest.h>

#include <vector>

namespace LinkedListTest_cpp {
namespace {
namespace {
// Walks from the head until GetNextNode gives null, so a wrongly linked neighbour shows up as a
// missing or extra value.
std::vector<int> Values(const LinkedList<int>& list) {
    std::vector<int> out;
    for (auto* node = list.GetHeadNode(); node; node = list.GetNextNode(node)) out.push_back(list.GetValue(node));
    return out;
}
}  // namespace

TEST(LinkedList, HeadAndTailRemovalOrder) {
    LinkedList<int> list;
    for (int v : {1, 2, 3}) EXPECT_EQ(list.AddTail(v), 1);
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.RemoveHead(), 1);
    EXPECT_EQ(list.RemoveTail(), 3);
    // The last node is head and tail at once, so removing it must clear both ends.
    EXPECT_EQ(list.RemoveTail(), 2);
    EXPECT_EQ(list.GetHeadNode(), nullptr);
    EXPECT_EQ(list.GetTailNode(), nullptr);
    // An empty list yields 0, which a stored 0 would yield too; callers need the count to tell
    // them apart.
    EXPECT_EQ(list.RemoveHead(), 0);  // empty
    EXPECT_EQ(list.RemoveTail(), 0);
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(LinkedList, RemoveTakesTheFirstOfDuplicates) {
    LinkedList<int> list;
    for (int v : {5, 7, 5, 9}) list.AddTail(v);
    EXPECT_EQ(list.Remove(5), 1);
    // Only the first 5 goes. The one after 7 stays in place, so the order is 7, 5, 9.
    EXPECT_EQ(Values(list), (std::vector<int>{7, 5, 9}));
    EXPECT_EQ(list.Remove(42), 0);
    EXPECT_EQ(list.GetCount(), 3u);
}

TEST(LinkedList, RemoveNodeRelinksNeighbours) {
    LinkedList<int> list;
    for (int v : {1, 2, 3}) list.AddTail(v);
    // Takes the node holding 2, which has neighbours on both sides to be joined.
    auto* middle = list.GetNextNode(list.GetHeadNode());
    EXPECT_EQ(list.RemoveNode(middle), 1);
    // A null node is reported as 0 and changes nothing.
    EXPECT_EQ(list.RemoveNode(nullptr), 0);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
    list.SetValue(list.GetHeadNode(), 10);
    EXPECT_EQ(Values(list), (std::vector<int>{10, 3}));
    EXPECT_EQ(list.GetNextNode(list.GetTailNode()), nullptr);
    // Passing null is allowed and gives null, just like stepping past the tail.
    EXPECT_EQ(list.GetNextNode(nullptr), nullptr);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetHeadNode(), nullptr);
}

}  // namespace
}  // namespace LinkedListTest_cpp
