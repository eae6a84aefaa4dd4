#include "BatchProfileSet/BatchProfileManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "BatchProfiles/BatchText.h"
#include "Foundation/TextHelpers.h"
#include "Shell/Folders.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"

namespace {

constexpr wchar_t kExtension[] = L".xml";
constexpr size_t kExtensionLength = 4;

bool EndsWithXml(std::wstring_view name) {
    return name.size() >= kExtensionLength &&
           win::EqualsNoCase(name.substr(name.size() - kExtensionLength), kExtension);
}

std::wstring WithoutXml(std::wstring name) {
    if (EndsWithXml(name)) name.resize(name.size() - kExtensionLength);
    return name;
}

std::string Native(const std::wstring& path) { return win::WideToUtf8(path); }

// Every leading and trailing character of the set goes, also when nothing else is left.
std::wstring Trim(std::wstring_view text, std::wstring_view set) {
    const size_t first = text.find_first_not_of(set);
    if (first == std::wstring_view::npos) return {};
    return std::wstring(text.substr(first, text.find_last_not_of(set) - first + 1));
}

}  // namespace

BatchProfileManager::BatchProfileManager() : m_pDefault(std::make_unique<CBatchProfile>()) {
    RegisterBatchProfileReaders();
    const std::wstring data = shell::DataHome();
    if (data.empty()) return;  // no home folder: nothing can be saved, and saves say so
    std::wstring folder = data;
    for (const wchar_t* level : {L"Vyk Systems", L"BatchProcess", L"Profile"}) {
        folder += L"/";
        folder += level;
        ::mkdir(Native(folder).c_str(), 0777);  // an existing level stays as it is
    }
    m_strFolder = folder;
}

BatchProfileManager::~BatchProfileManager() { ReplaceCurrent(nullptr); }

void BatchProfileManager::ReplaceCurrent(CBatchProfile* next) {
    if (m_pCurrent != m_pDefault.get()) delete m_pCurrent;
    m_pCurrent = next;
}

std::wstring BatchProfileManager::PathOf(const std::wstring& folder, const std::wstring& fileName) const {
    return folder.empty() ? std::wstring() : folder + L"/" + fileName;
}

void BatchProfileManager::ResetToDefault() { ReplaceCurrent(m_pDefault.get()); }

void BatchProfileManager::ListProfiles(std::vector<std::wstring>* names) {
    if (!names) return;
    const size_t first = names->size();
    if (DIR* folder = m_strFolder.empty() ? nullptr : ::opendir(Native(m_strFolder).c_str())) {
        const int fd = ::dirfd(folder);
        while (const dirent* entry = ::readdir(folder)) {
            const std::wstring fileName = win::Utf8ToWide(entry->d_name);
            if (!EndsWithXml(fileName)) continue;
            struct stat info {};
            // A link is not a profile file: it could lead out of the folder.
            if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
            names->push_back(ProfileNameFromFile(fileName));
        }
        ::closedir(folder);
    }
    // The file system's order is no order at all; sorted, the list looks the same every time.
    std::sort(names->begin() + std::ptrdiff_t(first), names->end(), [](const std::wstring& a, const std::wstring& b) {
        const int blind = CompareUtf16Order(a.c_str(), b.c_str(), true);
        return blind != 0 ? blind < 0 : CompareUtf16Order(a.c_str(), b.c_str(), false) < 0;
    });
    if (names->empty()) ResetToDefault();
}

CBatchProfile* BatchProfileManager::SelectProfile(const std::wstring& name) {
    if (std::unique_ptr<CBatchProfile> loaded = LoadProfile(m_strFolder, MakeProfileFileName(name)))
        ReplaceCurrent(loaded.release());
    return m_pCurrent;
}

bool BatchProfileManager::SaveProfileAs(const std::wstring& name) {
    m_saveError.clear();  // a refused name is no file error, whatever the last save said
    if (!m_pCurrent || !IsValidProfileName(name)) return false;
    return SaveProfile(m_pCurrent, MakeProfileFileName(name));
}

bool BatchProfileManager::SaveProfileAsAndSelect(const std::wstring& name) {
    if (!SaveProfileAs(name)) return false;
    SelectProfile(name);
    return true;
}

bool BatchProfileManager::DeleteProfile(const std::wstring& name) {
    const std::wstring path = PathOf(m_strFolder, MakeProfileFileName(name));
    if (path.empty()) return false;
    struct stat info {};
    if (::lstat(Native(path).c_str(), &info) != 0 || (info.st_mode & S_IWUSR) == 0) return false;
    // A file that stays is no deleted profile: the caller is told, and the current set stays.
    if (::unlink(Native(path).c_str()) != 0) return false;
    ResetToDefault();
    return true;
}

bool BatchProfileManager::IsValidProfileName(const std::wstring& name) {
    if (name.find_first_of(L"><?:;'\"/\\") != std::wstring::npos) return false;
    return MakeProfileFileName(name) != kExtension;
}

std::wstring BatchProfileManager::MakeProfileFileName(const std::wstring& name) {
    return WithoutXml(Trim(batch::AfterLastOf(name, L"/\\"), L"* ")) + kExtension;
}

std::wstring BatchProfileManager::ProfileNameFromFile(const std::wstring& fileName) {
    return WithoutXml(Trim(Trim(fileName, L"*"), L" "));
}

std::unique_ptr<CBatchProfile> BatchProfileManager::LoadProfile(const std::wstring& folder,
                                                                const std::wstring& fileName) {
    const std::wstring path = PathOf(folder, fileName);
    const xmldom::DocumentPtr document = ParseProfileFile(path);
    if (!document) return nullptr;
    auto profile = std::make_unique<CBatchProfile>();
    BatchParser parser(profile.get());
    parser.Parse(document->getDocumentElement(), 0);
    profile->SetName(fileName);
    profile->SetFolder(m_strFolder);
    return profile;
}

bool BatchProfileManager::SaveProfile(CBatchProfile* profile, const std::wstring& fileName) {
    m_saveError.clear();
    if (!profile || !IsValidProfileName(fileName)) return false;
    const std::wstring path = PathOf(m_strFolder, fileName);
    if (path.empty()) {
        m_saveError = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    return batch::WriteTextFile(path, win::WideToUtf8(profile->GetXML()), m_saveError);
}
