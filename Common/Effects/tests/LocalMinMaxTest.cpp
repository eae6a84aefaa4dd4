/*
 * Runs the local minimum and maximum filter on small generated images and checks the two 8-bit
 * maps it writes, along with the list of radii that decides how many passes it makes. Most tests
 * go through one helper that allocates the maps and keeps the return code beside them. The
 * expectations are mainly properties, such as order, range and flatness, because no reference
 * filter exists here.
 */
#include "Effects/LocalMinMax.h"

#include "ImageLibTesting/TestImages.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace LocalMinMaxTest_cpp {
namespace {

using namespace testimg;

namespace {

// Map rows are padded to a multiple of 4 bytes, so a width of 37 takes 40 per row, and both the
// allocation and the lookup must round the same way.
struct Maps {
    int width, height;
    std::vector<uint8_t> min, max;
    int result = 0;
    int At(const std::vector<uint8_t>& map, int x, int memoryRow) const {
        return map[size_t(memoryRow) * ((size_t(width) + 3) & ~size_t(3)) + size_t(x)];
    }
};

Maps MakeMaps(const CDIBPtr& source, int minRadius, int maxRadius, int method, int mode = 2) {
    Maps m{source->GetWidth(), source->GetHeight(), {}, {}};
    const size_t size = ((size_t(m.width) + 3) & ~size_t(3)) * size_t(m.height);
    m.min.assign(size, 0);
    m.max.assign(size, 0);
    m.result = IP_LocalMinMax(H(source), source->GetBits(), m.min.data(), m.max.data(), minRadius, maxRadius, method,
                              mode, nullptr, nullptr);
    return m;
}

void Fill(const CDIBPtr& image, uint8_t value) {
    std::memset(image->GetBits(), value, image->GetImageSize());
}

TEST(LocalMinMax, RadiusCascade) {
    // Mode 0 halves the radius, with 12.5 rounded up to 13, and ends before the next one, about 7.
    // Mode 2 divides by 5 and goes on down to 1.
    EXPECT_EQ(LocalLevelRadii(100, 0), (std::vector<int>{100, 50, 25, 13}));
    EXPECT_EQ(LocalLevelRadii(100, 2), (std::vector<int>{100, 20, 4, 1}));
    EXPECT_EQ(LocalLevelRadii(5, 0), std::vector<int>{});  // below the least radius: no pass
    EXPECT_EQ(LocalLevelRadii(0, 2), std::vector<int>{});
}

TEST(LocalMinMax, TuningValuesOnlyFromTheNamedFile) {
    const auto path = std::filesystem::temp_directory_path() / "lumvue-lmm-tuning.ini";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything reads it.
    std::ofstream(path) << "[LocalLevels]\nIterDivFac=2\nIterMinRad=20\n";
    // The file exists but the environment variable does not name it yet, so the built-in values
    // must still hold.
    EXPECT_EQ(LocalLevelRadii(100, 2), (std::vector<int>{100, 20, 4, 1}));
    setenv("LUMVUE_TUNING_INI", path.c_str(), 1);
    // Now the divisor is 2 and the least radius 20: 100, 50, 25, and 13 is dropped. The earlier
    // call must not have fixed the values for good.
    EXPECT_EQ(LocalLevelRadii(100, 2), (std::vector<int>{100, 50, 25}));
    // Without this, later tests in the same process would still look for the tuning file.
    unsetenv("LUMVUE_TUNING_INI");
    std::filesystem::remove(path);
}

TEST(LocalMinMax, FlatImagesGiveFlatMaps) {
    for (int bits : {8, 16, 24, 64}) {
        CDIBPtr image = Blank(37, 23, bits);
        Fill(image, 0x9C);  // 16-bit samples 0x9C9C: high byte 0x9C
        for (int method : {0, 1}) {
            const Maps m = MakeMaps(image, 3, 11, method);
            ASSERT_EQ(m.result, 1) << bits;
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x) {
                    ASSERT_EQ(m.At(m.min, x, y), 0x9C) << bits << " " << method;
                    ASSERT_EQ(m.At(m.max, x, y), 0x9C) << bits << " " << method;
                }
        }
    }
}

TEST(LocalMinMax, MapsStayOrderedAndInsideTheSource) {
    CDIBPtr image = Noise(61, 47, 24, 3);
    // Narrow the source to 40..200 so the range check means something.
    for (uint64_t i = 0; i < image->GetImageSize(); ++i)
        image->GetBits()[i] = uint8_t(40 + image->GetBits()[i] * 160 / 255);
    // The pair {30, 2} gives the minimum map the larger radius; the maps must stay ordered even
    // then.
    for (auto [rmin, rmax] : {std::pair{2, 30}, {30, 2}, {12, 12}}) {
        const Maps m = MakeMaps(image, rmin, rmax, 1);
        ASSERT_EQ(m.result, 1);
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                const int lo = m.At(m.min, x, y), hi = m.At(m.max, x, y);
                ASSERT_LE(lo, hi);
                ASSERT_GE(lo, 40);
                ASSERT_LE(hi, 200);
            }
    }
}

TEST(LocalMinMax, EqualRadiiGiveIdenticalMaps) {
    for (int bits : {8, 16, 24}) {
        const Maps m = MakeMaps(Noise(40, 30, bits, 5), 9, 9, 0);
        ASSERT_EQ(m.result, 1);
        EXPECT_EQ(m.min, m.max) << bits;
    }
}

TEST(LocalMinMax, StepEdgeStaysSharp) {
    for (int edge : {60, 53, 67}) {  // on and off the reduced grid of the large radius
        CDIBPtr image = Blank(120, 40, 8);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x)
                image->GetScanLine(y)[x] = x < edge ? 30 : 220;
        // Equal radii make both maps the same, so checking the minimum map is enough.
        const Maps m = MakeMaps(image, 60, 60, 0);
        ASSERT_EQ(m.result, 1);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x) {
                // Counts pixels from the step, 0 on either side of it. For an edge at 60 the
                // columns 57 to 62 are exempt; beyond them the value may be off by 8 of the 190
                // between the levels.
                const int distance = x < edge ? edge - 1 - x : x - edge;
                if (distance >= 3) {
                    ASSERT_NEAR(m.At(m.min, x, y), x < edge ? 30 : 220, 8) << edge << ": " << x << "," << y;
                }
            }
    }
}

TEST(LocalMinMax, SameResultAtAnyThreadCount) {
    CDIBPtr image = Noise(1030, 1024, 64, 11);  // above the size that runs the rows in parallel
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    const Maps one = MakeMaps(image, 25, 125, 1);
    omp_set_num_threads(15);
    const Maps many = MakeMaps(image, 25, 125, 1);
    // Restored before the first assertion, so a failure cannot leave 15 threads set for other
    // tests.
    omp_set_num_threads(threads);
    ASSERT_EQ(one.result, 1);
    EXPECT_EQ(one.min, many.min);
    EXPECT_EQ(one.max, many.max);
}

TEST(LocalMinMax, RefusesAndCancels) {
    CDIBPtr image = Noise(20, 20, 24);
    std::vector<uint8_t> a(20 * 20), b(20 * 20);
    EXPECT_EQ(IP_LocalMinMax(nullptr, image->GetBits(), a.data(), b.data(), 4, 8, 1, 2, nullptr, nullptr), 0);
    EXPECT_EQ(IP_LocalMinMax(H(image), image->GetBits(), nullptr, b.data(), 4, 8, 1, 2, nullptr, nullptr), 0);
    // Both temporary images live until the call returns, so the pointers taken from them stay
    // valid.
    EXPECT_EQ(IP_LocalMinMax(H(Blank(20, 20, 32)), Blank(20, 20, 32)->GetBits(), a.data(), b.data(), 4, 8, 1, 2,
                             nullptr, nullptr),
              0);
    auto cancel = [](void*, int, int) { return 0; };
    EXPECT_EQ(IP_LocalMinMax(H(image), image->GetBits(), a.data(), b.data(), 4, 8, 1, 2, cancel, nullptr), 0);
    int calls = 0;
    auto count = [](void* c, int done, int total) {
        ++*static_cast<int*>(c);
        // A count beyond the total would return 0, cancel the run and so fail the check below.
        return int(done <= total);
    };
    EXPECT_EQ(IP_LocalMinMax(H(image), image->GetBits(), a.data(), b.data(), 4, 8, 1, 2, count, &calls), 1);
    // Progress is reported once for each radius of the two lists, not by rows.
    EXPECT_EQ(calls, int(LocalLevelRadii(4, 2).size() + LocalLevelRadii(8, 2).size()));
}

}  // namespace
}  // namespace
}  // namespace LocalMinMaxTest_cpp
