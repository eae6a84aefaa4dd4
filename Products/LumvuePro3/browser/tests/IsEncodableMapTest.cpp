// The process-wide cache of which formats an encoder writes: the encoder test, its keys, and
// several threads filling it at once.
#include "Browser/IsEncodableMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "SelectionTestSupport.h"

namespace IsEncodableMapTest_cpp {
namespace {
namespace {

using namespace selectiontest;

TEST(IsEncodableMapTest, TheEncoderTestByTypeAndByExtension) {
    CountingEncoders encoders;
    encoders.byType = {{10, &encoders.jpeg}, {11, &encoders.dng}, {12, &encoders.rawDecoder}};
    CIsEncodableMap map;
    struct Case {
        int32_t type;
        bool encodable;
    } types[] = {{10, true}, {11, false}, {12, false}, {13, false}};
    for (const Case& c : types) {
        EXPECT_EQ(map.IsImageTypeEncodable(c.type, encoders), c.encodable) << c.type;
        int32_t value = -1;
        ASSERT_TRUE(map.LookupImageType(c.type, value)) << c.type;
        EXPECT_EQ(value, c.encodable ? 1 : 0) << c.type;
    }
    // The bucket is the key modulo 97: 10 and 107 share one, and stay two keys.
    encoders.byType[107] = &encoders.dng;
    EXPECT_FALSE(map.IsImageTypeEncodable(107, encoders));
    EXPECT_TRUE(map.IsImageTypeEncodable(10, encoders));
    EXPECT_EQ(map.GetImageTypeCount(), 5);
    EXPECT_EQ(encoders.calls, 5);

    struct PathCase {
        const wchar_t* path;
        bool encodable;
        int kept;  // extensions kept afterwards
    } paths[] = {{L"/p/a.jpg", true, 1},   {L"/p/b.JPG", true, 2},      {L"/p/c.cr2", false, 3},
                 {L"/p/README", false, 3}, {L"/p.d/.profile", false, 3}, {L"/p/trailing.", false, 3},
                 {L"/p/d.jpg", true, 3}};
    for (const PathCase& c : paths) {
        EXPECT_EQ(map.IsPathEncodable(c.path, encoders), c.encodable) << c.path;
        EXPECT_EQ(map.GetExtensionCount(), c.kept) << c.path;
    }
    int32_t value = -1;
    EXPECT_FALSE(map.LookupExtension(L"Jpg", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(map.LookupExtension(L"JPG", value));
    EXPECT_EQ(value, 1);
}

TEST(IsEncodableMapTest, TheFirstInsertionOfAKeyStays) {
    CIsEncodableMap map;
    map.InsertExtension(L"tif", 1);
    map.InsertExtension(L"tif", 0);
    map.InsertImageType(4, 0);
    map.InsertImageType(4, 1);
    int32_t value = -1;
    EXPECT_TRUE(map.LookupExtension(L"tif", value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(map.LookupImageType(4, value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(map.GetExtensionCount(), 1);
    EXPECT_EQ(map.GetImageTypeCount(), 1);
    // An extension no format could have is never kept.
    map.InsertExtension(std::wstring(CIsEncodableMap::kMaxExtension + 1, L'x'), 1);
    EXPECT_EQ(map.GetExtensionCount(), 1);
}

// Answers from the key alone, so that every thread must reach the same value; counts its calls
// across threads.
class KeyedEncoders : public IEncoderLookup {
public:
    const PlugIn* FindEncoderByFormat(int32_t imageType) override {
        calls.fetch_add(1);
        return imageType % 3 == 0 ? &jpeg : nullptr;
    }
    const PlugIn* FindEncoderByExtension(const std::wstring& extension) override {
        calls.fetch_add(1);
        return extension.back() == L'0' ? &jpeg : nullptr;
    }
    IE_PlugIn jpeg{nullptr, L"/plug-ins/IE_VykStd.apl"};
    std::atomic<int> calls{0};
};

TEST(IsEncodableMapTest, FourThreadsFillingItKeepEachKeyOnce) {
    CIsEncodableMap map;
    KeyedEncoders encoders;
    constexpr int kKeys = 200;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread walks the keys from another start, so that they meet on new keys.
            for (int n = 0; n < kKeys; ++n) {
                const int k = (n + t * 50) % kKeys;
                if (map.IsImageTypeEncodable(k, encoders) != (k % 3 == 0)) wrong.fetch_add(1);
                const std::wstring path = L"/p/f." + std::to_wstring(k) + L"x" + std::to_wstring(k % 10);
                if (map.IsPathEncodable(path, encoders) != (k % 10 == 0)) wrong.fetch_add(1);
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(map.GetImageTypeCount(), kKeys);
    EXPECT_EQ(map.GetExtensionCount(), kKeys);
    for (int k = 0; k < kKeys; ++k) {
        int32_t value = -1;
        ASSERT_TRUE(map.LookupImageType(k, value));
        EXPECT_EQ(value, k % 3 == 0 ? 1 : 0);
    }
    // Every key was asked at least once, and never more often than there are threads.
    EXPECT_GE(encoders.calls.load(), 2 * kKeys);
    EXPECT_LE(encoders.calls.load(), 4 * 2 * kKeys);
}

}  // namespace
}  // namespace
}  // namespace IsEncodableMapTest_cpp
