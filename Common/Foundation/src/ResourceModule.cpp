#include "Foundation/ResourceModule.h"

#include "Win/TextCodec.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <fstream>
#include <system_error>

namespace {
std::atomic<const ResourceModule*> g_defaultModule{nullptr};

const ResourceModule* Resolve(const ResourceModule* module) {
    return module ? module : g_defaultModule.load(std::memory_order_acquire);
}

bool CopyBlock(const std::map<UINT, std::vector<uint8_t>>& blocks, UINT id, std::vector<uint8_t>& bytes) {
    auto it = blocks.find(id);
    if (it == blocks.end()) return false;
    bytes = it->second;
    return true;
}
}  // namespace

bool ResourceModule::LoadString(UINT id, std::wstring& text) const {
    auto it = strings_.find(id);
    if (it == strings_.end()) return false;
    text = it->second;
    return true;
}

void ResourceModule::SetString(UINT id, std::wstring text) { strings_[id] = std::move(text); }

bool ResourceModule::LoadData(UINT id, std::vector<uint8_t>& bytes) const { return CopyBlock(data_, id, bytes); }

void ResourceModule::SetData(UINT id, std::vector<uint8_t> bytes) { data_[id] = std::move(bytes); }

bool ResourceModule::LoadDialogLayout(UINT id, std::vector<uint8_t>& bytes) const {
    return CopyBlock(layouts_, id, bytes);
}

void ResourceModule::SetDialogLayout(UINT id, std::vector<uint8_t> bytes) { layouts_[id] = std::move(bytes); }

bool ResourceModule::LoadResource(Kind kind, UINT id, std::vector<uint8_t>& bytes) const {
    auto it = resources_.find({kind, id});
    if (it == resources_.end()) return false;
    bytes = it->second;
    return true;
}

void ResourceModule::SetResource(Kind kind, UINT id, std::vector<uint8_t> bytes) {
    resources_[{kind, id}] = std::move(bytes);
}

namespace {
constexpr std::array<ResourceModule::Kind, 6> kKinds = {
    ResourceModule::Kind::IconGroup, ResourceModule::Kind::Bitmap, ResourceModule::Kind::Cursor,
    ResourceModule::Kind::ToolBar, ResourceModule::Kind::Menu, ResourceModule::Kind::Sound};
constexpr uintmax_t kLargestResource = 16u << 20;

// The id of a file named "<decimal id><extension>", or nothing.
bool ResourceId(const std::filesystem::path& file, const char* extension, UINT& id) {
    const std::string name = file.filename().string();
    const std::string_view ext(extension);
    if (name.size() <= ext.size() || !name.ends_with(ext)) return false;
    const char* end = name.data() + name.size() - ext.size();
    const auto [ptr, ec] = std::from_chars(name.data(), end, id);
    return ec == std::errc() && ptr == end && id <= 0xFFFF;
}
}  // namespace

const char* ResourceFolder(ResourceModule::Kind kind) {
    static constexpr const char* kFolders[] = {"icons", "bitmaps", "cursors", "toolbars", "menus", "sounds"};
    return kFolders[size_t(kind)];
}

const char* ResourceExtension(ResourceModule::Kind kind) {
    static constexpr const char* kExtensions[] = {".ico", ".bmp", ".cur", ".toolbar", ".menu", ".wav"};
    return kExtensions[size_t(kind)];
}

bool LoadResourceFiles(const std::filesystem::path& folder, ResourceModule& module, std::wstring& error) {
    std::vector<std::tuple<ResourceModule::Kind, UINT, std::vector<uint8_t>>> found;
    std::vector<std::pair<UINT, std::vector<uint8_t>>> data;
    // Reads every "<id><extension>" file of `dir` and hands it to `take`.
    auto readFolder = [&](const std::filesystem::path& dir, const char* extension, auto take) {
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) return true;
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            UINT id = 0;
            if (!it->is_regular_file(ec) || !ResourceId(it->path(), extension, id)) continue;
            const auto size = it->file_size(ec);
            if (ec || size > kLargestResource)
                return error = win::Utf8ToWide(it->path().string()) + L": too large or unreadable", false;
            std::vector<uint8_t> bytes(size);
            std::ifstream in(it->path(), std::ios::binary);
            if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
                return error = win::Utf8ToWide(it->path().string()) + L": cannot be read", false;
            take(id, std::move(bytes));
        }
        if (ec) return error = win::Utf8ToWide(dir.string()) + L": cannot be listed", false;
        return true;
    };
    for (const auto kind : kKinds)
        if (!readFolder(folder / ResourceFolder(kind), ResourceExtension(kind),
                        [&](UINT id, std::vector<uint8_t> bytes) { found.emplace_back(kind, id, std::move(bytes)); }))
            return false;
    if (!readFolder(folder / "data", ".bin",
                    [&](UINT id, std::vector<uint8_t> bytes) { data.emplace_back(id, std::move(bytes)); }))
        return false;
    for (auto& [kind, id, bytes] : found) module.SetResource(kind, id, std::move(bytes));
    for (auto& [id, bytes] : data) module.SetData(id, std::move(bytes));
    return true;
}

HGLOBAL LoadDialogTemplate(const ResourceModule* module, UINT id) {
    std::vector<uint8_t> bytes;
    module = Resolve(module);
    if (!module || !module->LoadDialogLayout(id, bytes)) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!block || bytes.empty()) return block;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(p));
    GlobalUnlock(block);
    return block;
}

std::wstring LoadResourceString(const ResourceModule* module, UINT id) {
    std::wstring text;
    module = Resolve(module);
    if (!module || !module->LoadString(id, text)) return {};
    return text;
}

std::wstring LoadResourceStringOr(const ResourceModule* module, UINT id, const wchar_t* fallback) {
    std::wstring text = LoadResourceString(module, id);
    return text.empty() && fallback ? std::wstring(fallback) : text;
}

int LoadResourceString(const ResourceModule* module, UINT id, wchar_t* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = L'\0';
    std::wstring text = LoadResourceString(module, id);
    size_t n = std::min(text.size(), size_t(size - 1));
    text.copy(buffer, n);
    buffer[n] = L'\0';
    return int(n);
}

void SetDefaultResourceModule(const ResourceModule* module) {
    g_defaultModule.store(module, std::memory_order_release);
}

const ResourceModule* GetDefaultResourceModule() { return g_defaultModule.load(std::memory_order_acquire); }
