// Any bytes as a link file, an Internet shortcut or a Windows link: resolving never fails
// other than by giving no target.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Data/DataManager.h"
#include "Win/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CDataManager manager;
    static const std::string folder = [] {
        char templ[] = "/tmp/lumvue-shortcut-fuzz-XXXXXX";
        return std::string(mkdtemp(templ));
    }();
    for (const char* name : {"/a.desktop", "/a.url", "/a.lnk"}) {
        const std::string path = folder + name;
        if (FILE* f = fopen(path.c_str(), "wb")) {
            fwrite(data, 1, size, f);
            fclose(f);
        }
        DirEntryRefCountPtr item = manager.GetDirEntry(win::Utf8ToWide(path));
        if (!item.IsNull()) {
            item->ResolveShortcut(true);
            item->GetPath(true);
            item->GetDisplayName();
            manager.RemoveDirEntry(item, false, false);
        }
    }
    return 0;
}
