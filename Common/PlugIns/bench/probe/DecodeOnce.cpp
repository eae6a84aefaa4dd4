// lumvue-decode-once <plug-in folder> <file> [<width> <height>]: the start of a thumbnail worker
// or the fast viewer as one process: a plug-in manager over the folder loads its plug-ins, then
// the file is decoded once in the program, at its own size or for the target size given (a RAW
// file then develops at half size, as a viewer's screen asks). Exit status 0 when the decode gave
// a picture. The benchmarks run it as a whole process beside djpeg and dcraw_emu.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: lumvue-decode-once <plug-in folder> <file> [<width> <height>]\n");
        return 2;
    }
    CPlugInManager manager;
    PlugInHostInfo host;
    host.maker = L"Vyk Systems";
    host.defaultFolders = false;
    if (!manager.Init(host, 1)) return 3;
    manager.SetQuietMode();
    manager.SetHandleExceptions(false);
    manager.AddPlugInFolder(win::Utf8ToWide(argv[1]).c_str());
    manager.LoadPlugIns();

    // The file mapped, as the program's file source hands it to a decoder.
    const int fd = ::open(argv[2], O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size <= 0 || uint64_t(st.st_size) > UINT32_MAX) return 6;
    void* view = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);  // the mapping keeps the file
    if (view == MAP_FAILED) return 6;
    const std::wstring path = win::Utf8ToWide(argv[2]);
    IDP_SourceDescriptorW source{0, path.c_str(), static_cast<const uint8_t*>(view), uint32_t(st.st_size), nullptr,
                                 nullptr};
    IDP_Handle handle = nullptr;
    ID_PlugIn* decoder = manager.FindAndOpenDecoder(&source, nullptr, &handle, true);
    if (!decoder) return 4;
    IDP_DecodeRequest request{};
    if (argc == 5) {
        request.targetWidth = std::atoi(argv[3]);
        request.targetHeight = std::atoi(argv[4]);
        request.decodeMode = 1;
    }
    IDP_DecodeResult result{};
    const int32_t status = decoder->PageDecode(handle, &request, &result);
    decoder->CloseImage(handle);
    std::free(result.dib);
    return status == 0 && result.dib ? 0 : 5;
}
