// Each editor effect's output on the generated picture against a stored PNG reference, read back
// through ImageMagick and within one level per channel. LUMVUE_WRITE_GOLDEN=1 rewrites the
// references (look at them before committing).
#include "EditorEffectsCases.h"

#include "Win/CrtRandom.h"

#include <magick/MagickCore.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace EditorEffectsGoldenTest_cpp {
namespace {

using namespace testimg;

namespace {

// The name of the case is also the name of its file, so renaming a case means renaming its
// reference.
std::string ReferencePath(const std::string& name) { return std::string(LUMVUE_TEST_DATA) + "/editor-effects/" + name + ".png"; }

void StartMagick() {
    static std::once_flag once;
    // MagickCoreGenesis must come before other MagickCore calls. MagickFalse keeps the library
    // from installing its own signal handlers in the test process.
    std::call_once(once, [] { MagickCoreGenesis(nullptr, MagickFalse); });
}

// Blue, green, red rows from the top.
std::vector<uint8_t> TopDownBgr(const CDIBPtr& image) {
    // Going through P24 row by row drops the row padding and fixes the order, so the result can be
    // compared byte by byte with pixels exported from a PNG.
    const int w = image->GetWidth(), h = image->GetHeight();
    std::vector<uint8_t> out(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + size_t(y) * w * 3, P24(image, 0, y), size_t(w) * 3);
    return out;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& bgr, int w, int h) {
    StartMagick();
    ExceptionInfo* exception = AcquireExceptionInfo();
    Image* image = ConstituteImage(size_t(w), size_t(h), "BGR", CharPixel, bgr.data(), exception);
    bool ok = false;
    if (image) {
        ImageInfo* info = AcquireImageInfo();
        // The png24: prefix makes the writer store plain 8-bit RGB, where it might otherwise
        // choose a palette or grey format for pictures with few colours.
        std::snprintf(image->filename, sizeof image->filename, "png24:%s", path.c_str());
        ok = WriteImage(info, image) == MagickTrue;
        DestroyImageInfo(info);
        DestroyImage(image);
    }
    DestroyExceptionInfo(exception);
    return ok;
}

// Returns an empty vector if the file can't be read, has another size than w x h, or can't be
// exported. The caller notices this by comparing sizes, so it needs no separate error flag.
std::vector<uint8_t> ReadPng(const std::string& path, int w, int h) {
    StartMagick();
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImageInfo* info = AcquireImageInfo();
    std::snprintf(info->filename, sizeof info->filename, "%s", path.c_str());
    Image* image = ReadImage(info, exception);
    std::vector<uint8_t> out;
    if (image && image->columns == size_t(w) && image->rows == size_t(h)) {
        out.resize(size_t(w) * h * 3);
        if (!ExportImagePixels(image, 0, 0, size_t(w), size_t(h), "BGR", CharPixel, out.data(), exception))
            out.clear();
    }
    if (image)
        DestroyImage(image);
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
    return out;
}

}  // namespace

TEST(EditorEffectsGolden, MatchTheirReferences) {
    const CDIBPtr picture = EditorEffectsPicture();
    // The presence of the variable decides, not its value, so an empty string rewrites the
    // references too.
    const bool write = std::getenv("LUMVUE_WRITE_GOLDEN") != nullptr;
    for (const EditorEffectCase& c : EditorEffectCases()) {
        auto f = c.make();
        // Seeding inside the loop keeps a picture independent of how many numbers earlier cases
        // drew.
        win::CrtSrand(1);  // the streaks of rain come from the thread's generator
        CDIBPtr out = f->Run(picture, *c.record(false, 0));
        ASSERT_FALSE(out.IsNull()) << c.name;
        const std::vector<uint8_t> ours = TopDownBgr(out);
        const std::string path = ReferencePath(c.name);
        if (write) {
            // The numbers 64 and 48 are the default size of EditorEffectsPicture and must change
            // with it, here and in ReadPng. A reference just written is still read back and
            // compared below.
            ASSERT_TRUE(WritePng(path, ours, 64, 48)) << path;
        }
        // Needs the identify tool on the path and a POSIX shell.
        EXPECT_EQ(std::system(("identify " + path + " >/dev/null").c_str()), 0) << path;
        const std::vector<uint8_t> reference = ReadPng(path, 64, 48);
        ASSERT_EQ(reference.size(), ours.size()) << path;
        int worst = 0;
        for (size_t i = 0; i < ours.size(); ++i)
            worst = std::max(worst, std::abs(int(ours[i]) - int(reference[i])));
        EXPECT_LE(worst, 1) << c.name;
    }
}

}  // namespace
}  // namespace EditorEffectsGoldenTest_cpp
