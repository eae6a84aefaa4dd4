// Any file read as a WAV file: a refused one reads nothing; an accepted one has a format and
// gives exactly its data size, in pieces of any size, and the same again after a rewind.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "SoundEngine/WavFile.h"
#include "Win/WidePath.h"

namespace {

const std::filesystem::path& Folder() {
    static const ScratchFolder folder;
    return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = Folder() / "input.wav";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const std::wstring path = win::WideOfPath(file);

    WAVEFORMATEX record;
    const int format = ReadWavFormat(path.c_str(), &record);
    if (format != 0 && format != -1 && format != -3) std::abort();

    CWavFile wave;
    if (FAILED(wave.Open(path.c_str(), nullptr, WAVEFILE_READ))) {
        BYTE byte;
        DWORD got = 1;
        if (wave.Read(&byte, 1, &got) != CO_E_NOTINITIALIZED) std::abort();
        return 0;
    }
    if (!wave.Format() || wave.Size() > size) std::abort();
    std::vector<BYTE> bytes(wave.Size() + 1);
    for (int pass = 0; pass < 2; ++pass) {
        DWORD total = 0, piece = 1 + (size % 97);
        for (;;) {
            DWORD got = 0;
            if (FAILED(wave.Read(bytes.data() + total, std::min<DWORD>(piece, DWORD(bytes.size()) - total), &got)))
                std::abort();
            if (got == 0) break;
            total += got;
            piece = piece * 2 + 1;
        }
        if (total != wave.Size()) std::abort();
        if (FAILED(wave.ResetFile())) std::abort();
    }
    return 0;
}
