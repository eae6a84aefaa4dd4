// lumvue-decode-once [--isolated] [--high] <plug-in folder> <file> [<width> <height>]: the start of
// a thumbnail worker or the fast viewer as one process: a plug-in manager over the folder loads its
// plug-ins, then the file, mapped as the image documents map it, is decoded once, in the program
// or (--isolated) in a plug-in worker as the program does by default, at its own size or for the
// target size given (a RAW file then develops at half size, as a viewer's screen asks), at high
// bit depth with --high (a RAW file's full 16-bit develop, as the develop pages ask). Exit
// status 0 when the decode gave a picture. As the image documents do, the pages of a file of
// 8 MiB or more that a decode in the program has read past are given back as it reports its
// rows, and at once for a decoder in a worker, which holds its own copy of the bytes. The benchmarks run it as a whole process beside djpeg
// and dcraw_emu.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace {

constexpr size_t kPassedFilesFrom = size_t(8) << 20;
// A margin behind the decoder, in steps, as the image documents give them back: each call stops
// the process's other threads to flush their address caches.
constexpr size_t kGiveBackMargin = size_t(256) << 10, kGiveBackStep = size_t(256) << 10;

// The mapped file, whose pages before the decoder's share of its rows go back to the page cache
// (a read-only shared mapping's pages come back unchanged when touched again).
struct Mapping {
    uint8_t* view;
    size_t size;
    size_t givenBack = 0;

    void Passed(size_t bytes) {
        const size_t page = size_t(::sysconf(_SC_PAGESIZE));
        const size_t end = bytes < size ? bytes : size;
        if (end < kGiveBackMargin + kGiveBackStep) return;
        const size_t upTo = (end - kGiveBackMargin) / page * page;
        if (upTo < givenBack + kGiveBackStep) return;
        ::madvise(view + givenBack, upTo - givenBack, MADV_DONTNEED);
        givenBack = upTo;
    }
    static int32_t Report(void* self, int32_t position, int32_t range) {
        auto* m = static_cast<Mapping*>(self);
        if (range > 0 && position > 0)
            m->Passed(size_t(uint64_t(m->size) * uint64_t(position < range ? position : range) / uint64_t(range)));
        return 1;
    }
};

}  // namespace

int main(int argc, char** argv) {
    int first = 1;  // the plug-in folder's argument
    const bool isolated = argc > first && std::strcmp(argv[first], "--isolated") == 0;
    if (isolated) ++first;
    const bool high = argc > first && std::strcmp(argv[first], "--high") == 0;
    if (high) ++first;
    const int rest = argc - first;
    if (rest != 2 && rest != 4) {
        std::fprintf(stderr, "usage: lumvue-decode-once [--isolated] [--high] <plug-in folder> <file> [<width> <height>]\n");
        return 2;
    }
    const char* folder = argv[first];
    const char* file = argv[first + 1];
    CPlugInManager manager;
    PlugInHostInfo host;
    host.maker = L"Vyk Systems";
    host.defaultFolders = false;
    if (!manager.Init(host, 1)) return 3;
    manager.SetQuietMode();
    manager.SetHandleExceptions(isolated);
    manager.AddPlugInFolder(win::Utf8ToWide(folder).c_str());
    manager.LoadPlugIns();

    // The file mapped, as the program's file source hands it to a decoder.
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    struct stat st{};
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size <= 0 || uint64_t(st.st_size) > UINT32_MAX) return 4;
    void* view = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) return 4;
    const std::wstring path = win::Utf8ToWide(file);
    IDP_SourceDescriptorW source{0, path.c_str(), static_cast<const uint8_t*>(view), uint32_t(st.st_size), nullptr, nullptr};
    IDP_Handle handle = nullptr;
    ID_PlugIn* decoder = manager.FindAndOpenDecoder(&source, nullptr, &handle, true);
    if (!decoder) return 4;
    IDP_DecodeRequest request{};
    if (high) request.flags = IDP_REQ_HIGH_BIT_DEPTH;
    if (rest == 4) {
        request.targetWidth = std::atoi(argv[first + 2]);
        request.targetHeight = std::atoi(argv[first + 3]);
        request.decodeMode = 1;
    }
    Mapping mapping{static_cast<uint8_t*>(view), size_t(st.st_size)};
    if (mapping.size >= kPassedFilesFrom) {
        if (isolated) {
            mapping.Passed(mapping.size);
        } else {
            request.progress = &Mapping::Report;
            request.progressContext = &mapping;
        }
    }
    IDP_DecodeResult result{};
    const int32_t status = decoder->PageDecode(handle, &request, &result);
    decoder->CloseImage(handle);
    std::free(result.dib);
    ::munmap(view, size_t(st.st_size));
    ::close(fd);
    return status == 0 && result.dib ? 0 : 5;
}
