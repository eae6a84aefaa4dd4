// The single-image document cache: four newest documents, found by exact path, and never a
// document closed while a slot shows it.
#include "Compare/DocumentCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace DocumentCacheTest_cpp {
namespace {
namespace {

struct Doc {
    std::wstring path;
};

// Slots as views hold documents; the cache frees what it closes, so AddressSanitizer sees any
// document painted after its close or closed twice.
class DocumentCacheTest : public ::testing::Test {
protected:
    Doc* Make(const std::wstring& path) { return new Doc{path}; }
    bool Shown(const Doc* doc) const { return shown_.count(doc) > 0; }

    std::vector<std::wstring> closed_;
    std::set<const Doc*> shown_;
    DocumentCache<Doc> cache_{[this](Doc* doc) {
                                  closed_.push_back(doc->path);
                                  delete doc;
                              },
                              [this](const Doc* doc) { return Shown(doc); }};
};

TEST_F(DocumentCacheTest, TheFifthDocumentClosesTheFirst) {
    for (const wchar_t* path : {L"/p/1.jpg", L"/p/2.jpg", L"/p/3.jpg", L"/p/4.jpg"}) cache_.Add(path, Make(path));
    EXPECT_TRUE(closed_.empty());
    cache_.Add(L"/p/5.jpg", Make(L"/p/5.jpg"));
    EXPECT_EQ(closed_, std::vector<std::wstring>{L"/p/1.jpg"});
    ASSERT_EQ(cache_.size(), 4u);
    EXPECT_EQ(cache_.Documents().front()->path, L"/p/5.jpg") << "newest first";
    EXPECT_EQ(cache_.Find(L"/p/1.jpg"), nullptr);
    ASSERT_NE(cache_.Find(L"/p/2.jpg"), nullptr);
    EXPECT_EQ(cache_.Find(L"/P/2.jpg"), nullptr) << "paths compare exactly";
    EXPECT_EQ(cache_.Find(L"/p/2.jpg "), nullptr);
}

TEST_F(DocumentCacheTest, ADocumentShownInAnotherSlotOutlivesItsEviction) {
    // Single-image mode filled the cache; after the switch to two slots, slot 1 shows the oldest.
    std::vector<Doc*> docs;
    for (const wchar_t* path : {L"/p/1.jpg", L"/p/2.jpg", L"/p/3.jpg", L"/p/4.jpg"}) {
        docs.push_back(Make(path));
        cache_.Add(path, docs.back());
    }
    shown_.insert(docs[0]);
    cache_.Add(L"/p/5.jpg", Make(L"/p/5.jpg"));
    EXPECT_TRUE(closed_.empty()) << "the shown document stays open";
    EXPECT_EQ(docs[0]->path, L"/p/1.jpg");  // still alive: AddressSanitizer would stop here
    EXPECT_EQ(cache_.Find(L"/p/1.jpg"), nullptr) << "it left the cache all the same";
    // Another slot letting go of a document changes nothing for it; its own slot letting go closes it.
    cache_.LetGo(docs[1]);
    EXPECT_TRUE(closed_.empty());
    shown_.erase(docs[0]);
    cache_.LetGo(docs[0]);
    EXPECT_EQ(closed_, std::vector<std::wstring>{L"/p/1.jpg"});
    cache_.LetGo(docs[0]);  // once only
    EXPECT_EQ(closed_.size(), 1u);
}

TEST_F(DocumentCacheTest, EveryDocumentIsClosedExactlyOnceAtTheEnd) {
    std::vector<Doc*> docs;
    for (int i = 1; i <= 6; ++i) {
        const std::wstring path = L"/p/" + std::to_wstring(i) + L".jpg";
        docs.push_back(Make(path));
        if (i <= 2) shown_.insert(docs.back());  // shown when they leave the cache
        cache_.Add(path, docs.back());
        cache_.Add(path, docs.back());  // the same document again is no new entry
    }
    EXPECT_TRUE(closed_.empty());
    shown_.clear();
    cache_.CloseAll();
    std::multiset<std::wstring> once(closed_.begin(), closed_.end());
    EXPECT_EQ(closed_.size(), 6u);
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(once.count(L"/p/" + std::to_wstring(i) + L".jpg"), 1u) << i;
    cache_.CloseAll();
    EXPECT_EQ(closed_.size(), 6u);
}

}  // namespace
}  // namespace
}  // namespace DocumentCacheTest_cpp
