// Any bytes as a description file, applied to a folder of three items: entries come out
// line-free, and each caption set is a non-empty one of the file's descriptions.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Data/DataManager.h"
#include "Data/DescriptionImport.h"
#include "Foundation/DescriptionFile.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made once per process and kept for all inputs. Two of the names differ only in case and one
    // holds a space.
    static const fs::path folder = [] {
        char templ[] = "/tmp/lumvue-description-fuzz-XXXXXX";
        const fs::path path = mkdtemp(templ);
        for (const char* name : {"a.jpg", "A.JPG", "with space.jpg"}) std::ofstream(path / name) << "x";
        return path;
    }();
    static CDataManager manager;
    const fs::path file = folder / "descript.ion";
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the parser opens the file.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));

    DescriptionFile parsed(win::Utf8ToWide(file.string()).c_str(), 0, 0, 1);
    for (int i = 0; i < parsed.GetCount(); ++i) {
        const DescriptionFilePair* pair = parsed.GetAt(i);
        if (!pair->name || !pair->description) abort();
        if (std::strpbrk(pair->name, "\n") || std::strpbrk(pair->description, "\n")) abort();
    }
    CDescriptionImport import(&manager, [&](const DirEntryRefCountPtr&, const std::wstring& caption) {
        const std::string text = win::WideToUtf8(caption);
        if (text.empty()) abort();
        // The caption has been through wide text, so each description takes the same round trip
        // before the comparison; bytes that are not valid UTF-8 could differ otherwise. One match
        // is enough, and a caption without any aborts.
        for (int i = 0; i < parsed.GetCount(); ++i)
            if (win::WideToUtf8(win::Utf8ToWide(parsed.GetAt(i)->description)) == text) return true;
        abort();
    });
    import.ImportFolderOfFile(win::Utf8ToWide(file.string()));
    // The manager outlives the input, so it is told to let go of unused entries before the next
    // one.
    manager.ForgetUnused();
    return 0;
}
