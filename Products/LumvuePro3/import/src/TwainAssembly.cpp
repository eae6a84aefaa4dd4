#include "Import/TwainAssembly.h"

#include <stdlib.h>

#include <cwctype>
#include <filesystem>
#include <future>
#include <memory>
#include <system_error>

#include "Foundation/FilesAndFolders.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/ImageSaver.h"
#include "Import/AcquireNaming.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TempFolder.h"
#include "Win/TextCodec.h"

std::wstring MakeTwainScanFolder() {
    const std::filesystem::path base = win::UserTempFolder();
    if (base.empty()) return {};
    // mkdtemp makes a name nobody holds, 0700: no other user can have made it first.
    std::string pattern = (base / "twain-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return win::Utf8ToWide(pattern);
}

int MakeTwainTarget(const std::wstring& folder, const std::wstring& base, uint32_t formatId,
                    IAcquireClashQuestion* question, std::wstring& path, int& skip) {
    skip = 0;
    CPlugInManager* plugIns = GetImagePlugInManager();
    wchar_t extension[16] = {};
    if (!plugIns || !plugIns->GetDefaultExtension(formatId, extension, 16) || !extension[0]) return 0;
    std::wstring suffix = extension;
    for (wchar_t& c : suffix) c = wchar_t(std::towlower(wint_t(c)));
    path = folder.substr(0, 259);
    if (path.empty() || path.back() != L'/') path += L'/';
    path += base + L"." + suffix;
    int policy = kClashUndecided, cancel = 0;
    return ResolveNameClash(policy, path, question, cancel, skip) && !cancel ? 1 : 0;
}

namespace {

// A page file decoded; one that does not decode is left for the saver to refuse.
std::unique_ptr<Image> DecodedPage(const std::wstring& path) {
    auto image = std::make_unique<Image>(path.c_str());
    image->Decode(ImageLoadOptions());
    return image;
}

int WritePages(CImageSaver& saver, const std::vector<std::wstring>& pages, const void* block, int& failedPage) {
    // The next page decodes on a thread of its own while this one is encoded: the two run in
    // different plug-in workers. The future's wait hands the picture over whole.
    std::future<std::unique_ptr<Image>> next = std::async(std::launch::async, DecodedPage, pages[0]);
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::unique_ptr<Image> image = next.get();
        if (i + 1 < pages.size()) next = std::async(std::launch::async, DecodedPage, pages[i + 1]);
        const int r = saver.WritePageFromImage(int(i), 1, image.get(), block, nullptr, nullptr);
        if (r != 0) {
            failedPage = int(i);
            // A page decoding still ends before the files are moved.
            if (next.valid()) next.wait();
            return r;
        }
    }
    return saver.Close(nullptr, nullptr, 0, nullptr, 0);
}

}  // namespace

TwainAssembly AssembleTwainPages(const std::vector<std::wstring>& pages, uint32_t formatId, const void* block,
                                 const std::wstring& target, const std::function<std::wstring(int)>& separateName) {
    TwainAssembly result;
    if (pages.empty()) return result;
    CImageSaver saver;
    saver.SetCommitRule(false, nullptr);
    result.code = saver.Open(formatId, target.c_str());
    if (result.code == 0) result.code = WritePages(saver, pages, block, result.failedPage);
    if (result.code == 0) {
        result.file = target;
        std::error_code ignored;
        for (const std::wstring& page : pages) std::filesystem::remove(std::filesystem::path(page), ignored);
        return result;
    }
    // Nothing of the multi-page file stays; every scan does, as a file of its own.
    saver.Abort();
    for (size_t i = 0; i < pages.size(); ++i) {
        std::wstring name = separateName(int(i)) + std::filesystem::path(pages[i]).extension().wstring();
        if (MakeAlternateFileName(name, [&](const std::wstring& path) { return TryMoveFile(pages[i], path); }))
            result.separate.push_back(name);
    }
    return result;
}
