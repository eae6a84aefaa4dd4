// Slide shows of any sizes, durations, orders, flags and transitions over three small JPEGs.
// Every movie that Build writes must read whole with the tests' walker, its header true to the
// file; a build that fails must leave no file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "JpegFixture.h"
#include "ScratchFolder.h"
#include "Swf/FlashSlideShow.h"
#include "SwfWalker.h"
#include "Win/CrtRandom.h"

namespace {

namespace fs = std::filesystem;

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    unsigned Byte() { return at_ < size_ ? data_[at_++] : 0; }
    unsigned Word() { return Byte() | (Byte() << 8); }
    bool empty() const { return at_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
};

// The run's own folder, removed when the fuzzer exits.
const fs::path& Folder() {
    static const ScratchFolder folder;
    return folder.path();
}

const std::vector<FlashImageInfo>& Slides() {
    static const std::vector<FlashImageInfo> slides = [] {
        std::vector<FlashImageInfo> made;
        const int sizes[3][2] = {{1, 1}, {37, 23}, {120, 200}};
        for (int i = 0; i < 3; ++i) {
            const fs::path file = Folder() / ("s" + std::to_string(i) + ".jpg");
            made.push_back(swffixture::MakeSlide(file, sizes[i][0], sizes[i][1], uint32_t(i)));
        }
        return made;
    }();
    return slides;
}

FlashImageTrans* MakeTransition(unsigned kind) {
    switch (kind % 7) {
    case 0: return nullptr;
    case 1: return new FlashImageTrans;
    case 2: return new FlashImageAlphaTrans;
    case 3: return new FlashImageSlideTrans;
    case 4: return new FlashImageIrisTrans;
    case 5: return new FlashImageStretchTrans;
    default: return new FlashImageTransDoors;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    const int width = static_cast<int>(in.Word() % 5000) - 10, height = static_cast<int>(in.Word() % 5000) - 10;
    const unsigned rateByte = in.Byte(), order = in.Byte() % 4, flags = in.Byte();
    const int background = static_cast<int>(in.Byte() | (in.Byte() << 8) | (in.Byte() << 16));
    win::CrtSrand(in.Byte());

    FlashSlideShow show(height, width);
    show.playControls = flags & 1;
    show.repeat = flags & 2;
    show.manual = flags & 4;
    show.SetBackgroundColor(background);
    show.SetOrder(order);
    // Rates past 255 are refused; up to 63 keeps the movies small enough to fuzz quickly.
    show.SetFrameRate(rateByte & 0x80 ? 200 + int(rateByte) : int(rateByte % 64));
    show.SetStretch(flags & 8);
    for (int slide = 0; slide < 5 && !in.empty(); ++slide) {
        FlashImageTrans* transition = MakeTransition(in.Byte());
        const int transitionMs = int(in.Word() % 5000) - 5, displayMs = int(in.Word() % 5000) - 5;
        if (transition) transition->SetDurations(transitionMs, displayMs);
        FlashImageInfo info = Slides()[in.Byte() % 3];
        // The record's size is the caller's word; the file is not read for it.
        if (flags & 16) {
            info.width = static_cast<uint16_t>(in.Word());
            info.height = static_cast<uint16_t>(in.Word());
        }
        FlashImage image(info);
        show.AddSlide(image, transition);
    }

    const fs::path out = Folder() / "out.swf";
    const bool built = show.Build(out.wstring().c_str());
    if (!built) {
        if (fs::exists(out)) std::abort();
        return 0;
    }
    std::ifstream file(out, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const swfwalk::Movie movie = swfwalk::Walk(bytes);
    if (!movie.ok || movie.fileLength != bytes.size() || movie.frameCount != movie.Count(1) || movie.version != 4)
        std::abort();
    fs::remove(out);
    return 0;
}
