// The XML catalog: a catalog's keywords, categories, assets and the folder roots that hold
// those assets as one document, written by the catalog export and read by the import.
//
// The file is UTF-16 little-endian without a byte-order mark or XML declaration, lines end
// with a single line feed, and the children of every element come in one fixed order. The
// reader takes exactly that grammar (plus comments, declarations, CDATA sections and the
// entities &amp; &apos; &lt; &gt; &quot; &nbsp;), records the first error and answers no
// document; it reads from a bounds-checked buffer, limits the nesting of categories and the
// length of texts, so that a hostile file is refused, never followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

// A text member: absent (not written, or read as empty) or a value.
using CXMLText = std::optional<std::wstring>;

class CXMLWriter;
class CXMLReadContext;

namespace xml_catalog {
// The element of a list at an index; null at or past its end.
template <class T>
const T* ElementAt(const std::vector<T>& list, size_t i) {
    return i < list.size() ? &list[i] : nullptr;
}
}  // namespace xml_catalog

class CXMLKeyword {
public:
    void SetName(std::wstring v) { Name = std::move(v); }
    void SetNewName(std::wstring v) { NewName = std::move(v); }
    void Write(CXMLWriter& out) const;
    void Read(CXMLReadContext& in);

    CXMLText Name, NewName;
};

class CXMLCategory {
public:
    void SetName(std::wstring v) { Name = std::move(v); }
    void SetNewName(std::wstring v) { NewName = std::move(v); }
    CXMLCategory& AddCategory() { return CategoryList.emplace_back(); }
    size_t GetCategoryCount() const { return CategoryList.size(); }
    const CXMLCategory* GetCategory(size_t i) const { return xml_catalog::ElementAt(CategoryList, i); }
    void Write(CXMLWriter& out) const;
    void Read(CXMLReadContext& in, int depth);

    CXMLText Name;
    int32_t IconID = 0;  // 0: absent
    int32_t Attributes = 0;
    CXMLText NewName;
    std::vector<CXMLCategory> CategoryList;
};

class CXMLAsset {
public:
    void SetName(std::wstring v) { Name = std::move(v); }
    void SetFolder(std::wstring v) { Folder = std::move(v); }
    void SetFileType(std::wstring v) { FileType = std::move(v); }
    void SetImageType(std::wstring v) { ImageType = std::move(v); }
    void SetDBDate(std::wstring v) { DBDate = std::move(v); }
    void SetCaption(std::wstring v) { Caption = std::move(v); }
    void SetAuthor(std::wstring v) { Author = std::move(v); }
    void SetNotes(std::wstring v) { Notes = std::move(v); }
    void AddAssetKeyword(std::wstring v) { AssetKeywordList.push_back(std::move(v)); }
    void AddAssetCategory(std::wstring v) { AssetCategoryList.push_back(std::move(v)); }
    size_t GetAssetKeywordCount() const { return AssetKeywordList.size(); }
    size_t GetAssetCategoryCount() const { return AssetCategoryList.size(); }
    const std::wstring* GetAssetKeyword(size_t i) const { return xml_catalog::ElementAt(AssetKeywordList, i); }
    const std::wstring* GetAssetCategory(size_t i) const { return xml_catalog::ElementAt(AssetCategoryList, i); }
    void Write(CXMLWriter& out) const;
    void Read(CXMLReadContext& in);

    CXMLText Name, Folder, FileType, ImageType;
    int32_t SortOrder = 0, CRC = 0;  // 0: absent
    CXMLText DBDate, Caption, Author, Notes;
    int32_t Rating = 0;  // 0: absent
    // An AssetKeyword or AssetCategory read as empty text holds an empty string.
    std::vector<std::wstring> AssetKeywordList;
    std::vector<std::wstring> AssetCategoryList;
};

class CXMLFolderRoot {
public:
    void SetName(std::wstring v) { Name = std::move(v); }
    void SetDiscID(std::wstring v) { DiscID = std::move(v); }
    void SetRootType(std::wstring v) { RootType = std::move(v); }
    void SetSysPath(std::wstring v) { SysPath = std::move(v); }
    void SetDBRootPath(std::wstring v) { DBRootPath = std::move(v); }
    void SetVolumeLabel(std::wstring v) { VolumeLabel = std::move(v); }
    void SetFileSystemType(std::wstring v) { FileSystemType = std::move(v); }
    void Write(CXMLWriter& out) const;
    void Read(CXMLReadContext& in);

    CXMLText Name, DiscID, RootType, SysPath, DBRootPath, VolumeLabel, FileSystemType;
};

class CXMLVykDatabase {
public:
    void SetVersion(std::wstring v) { Version = std::move(v); }
    CXMLKeyword& AddKeyword() { return KeywordList.emplace_back(); }
    CXMLCategory& AddCategory() { return CategoryList.emplace_back(); }
    CXMLAsset& AddAsset() { return AssetList.emplace_back(); }
    CXMLFolderRoot& AddFolderRoot() { return FolderRootList.emplace_back(); }
    size_t GetKeywordCount() const { return KeywordList.size(); }
    size_t GetCategoryCount() const { return CategoryList.size(); }
    size_t GetAssetCount() const { return AssetList.size(); }
    size_t GetFolderRootCount() const { return FolderRootList.size(); }
    const CXMLKeyword* GetKeyword(size_t i) const { return xml_catalog::ElementAt(KeywordList, i); }
    const CXMLCategory* GetCategory(size_t i) const { return xml_catalog::ElementAt(CategoryList, i); }
    const CXMLAsset* GetAsset(size_t i) const { return xml_catalog::ElementAt(AssetList, i); }
    const CXMLFolderRoot* GetFolderRoot(size_t i) const { return xml_catalog::ElementAt(FolderRootList, i); }

    // The document as the file holds it (UTF-16 code units).
    std::u16string Write() const;
    // Writes the file whole or not at all (the atomic writer).
    bool WriteToFile(const std::filesystem::path& file, std::error_code& error) const;

    void Write(CXMLWriter& out) const;
    void Read(CXMLReadContext& in);

    CXMLText Version;
    std::vector<CXMLKeyword> KeywordList;
    std::vector<CXMLCategory> CategoryList;
    std::vector<CXMLAsset> AssetList;
    std::vector<CXMLFolderRoot> FolderRootList;
};

// The first error a read met.
struct CXMLReadError {
    std::string message;
    size_t position = 0;  // in characters
};

class VykXMLDBAcceptor_ {
public:
    // Categories nest at most this deep; texts are at most this long (characters).
    static constexpr int kMaxCategoryDepth = 64;
    static constexpr size_t kMaxTextLength = 32768;

    // The document in the bytes of a file; null (and the error) when they are not one.
    static std::unique_ptr<CXMLVykDatabase> ReadDocument(std::span<const uint8_t> bytes,
                                                         CXMLReadError* error = nullptr);
    // The same for a file; a missing or unreadable file is "Cannot read file".
    static std::unique_ptr<CXMLVykDatabase> ReadFile(const std::filesystem::path& file,
                                                     CXMLReadError* error = nullptr);
    // The text with the five escapes of the format.
    static void WriteEscaped(CXMLWriter& out, const std::wstring& text);
};
