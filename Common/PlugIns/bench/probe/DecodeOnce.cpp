// lumvue-decode-once <plug-in folder> <file>: the start of a thumbnail worker or the fast viewer
// as one process: a plug-in manager over the folder loads its plug-ins, then the file is decoded
// once in the program. Exit status 0 when the decode gave a picture. The benchmark runs it as a
// whole process beside djpeg.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumvue-decode-once <plug-in folder> <file>\n");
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

    std::ifstream in(argv[2], std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::wstring path = win::Utf8ToWide(argv[2]);
    IDP_SourceDescriptorW source{0, path.c_str(), bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    IDP_Handle handle = nullptr;
    ID_PlugIn* decoder = manager.FindAndOpenDecoder(&source, nullptr, &handle, true);
    if (!decoder) return 4;
    IDP_DecodeRequest request{};
    IDP_DecodeResult result{};
    const int32_t status = decoder->PageDecode(handle, &request, &result);
    decoder->CloseImage(handle);
    std::free(result.dib);
    return status == 0 && result.dib ? 0 : 5;
}
