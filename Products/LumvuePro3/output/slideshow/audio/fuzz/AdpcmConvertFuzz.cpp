// Any file converted from ADPCM: a refused one leaves no output; a converted one is a 16-bit PCM
// file whose two sizes agree with its length. The same bytes, read as one block of each codec,
// decode to no more than the block's samples.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "SoundEngine/Adpcm.h"
#include "Win/ByteCursor.h"
#include "Win/WidePath.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const ScratchFolder folder;
    return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path in = Folder() / "input.wav", out = Folder() / "output.wav";
    std::ofstream(in, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const int result = ConvertAdpcmToPcm(win::WideOfPath(in).c_str(), win::WideOfPath(out).c_str());
    std::error_code error;
    if (result != kAdpcmOk) {
        if (fs::exists(out, error)) std::abort();
    } else {
        std::ifstream file(out, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (bytes.size() < 44) std::abort();
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
        if (win::Load32(p + 4, win::ByteOrder::Little) != bytes.size() - 8 ||
            win::Load32(p + 40, win::ByteOrder::Little) != bytes.size() - 44 || win::Load16(p + 34, win::ByteOrder::Little) != 16)
            std::abort();
        fs::remove(out, error);
    }

    if (size < 3) return 0;
    const int channels = 1 + (data[0] & 1);
    const int samplesPerBlock = 1 + int(win::Load16(data + 1, win::ByteOrder::Little) % 2048);
    const std::span<const uint8_t> block(data + 3, size - 3);
    std::vector<int16_t> samples(size_t(samplesPerBlock) * size_t(channels));
    for (int (*decode)(std::span<const uint8_t>, int, int, int16_t*) : {&DecodeMsAdpcmBlock, &DecodeImaAdpcmBlock}) {
        const int frames = decode(block, channels, samplesPerBlock, samples.data());
        if (frames > samplesPerBlock || frames < -1) std::abort();
    }
    return 0;
}
