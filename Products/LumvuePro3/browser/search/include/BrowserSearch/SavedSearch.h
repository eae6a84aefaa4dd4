// A saved search: what the quick, basic and advanced searches hold, kept under a name as one
// binary ".search" file in the saved-searches folder.
//
// The file (little-endian): a 12-byte header ("SRCH", version 0x00010000, signed record count),
// then records of an 8-byte header (signed type, signed data size) and their data:
//   1 flags, scope, categoryFlags (12 bytes)   2 the text     3 the words
//   4 the category paths   5 the folders       6 one criterion: fieldId, oper, valueType, values
// A string list is each string in UTF-16LE with a 0 unit, then one more 0 unit; an empty list is
// written as nothing. The header goes in last, so a file whose writing stopped keeps a zero
// header that the reader rejects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Data/BrowseParams.h"
#include "Data/Tree.h"
#include "Win/ByteCursor.h"
#include "Win/WinTypes.h"

class CGlobalOptions;
class ISavedSearchFrame;

// How the values of a criterion are stored.
enum SavedSearchValueType : int32_t {
    kSavedValueNone = 0,      // yes/no tests: no value
    kSavedValueText = 1,      // a string list
    kSavedValueDateTime = 2,  // SYSTEMTIME, 16 bytes
    kSavedValueRational = 3,  // numerator, denominator: 8 bytes
    kSavedValueWhole = 4,     // unsigned 32-bit
    kSavedValueReal = 5,      // IEEE double
};

struct SavedSearchRational {
    int32_t numerator = 0;
    int32_t denominator = 0;
    friend bool operator==(const SavedSearchRational&, const SavedSearchRational&) = default;
};
static_assert(sizeof(SavedSearchRational) == 8);

// One typed criterion of the advanced search.
class SavedSearchAdvBase {
public:
    SavedSearchAdvBase() = default;
    SavedSearchAdvBase(int32_t fieldId, int32_t oper, int32_t valueType)
        : fieldId(fieldId), oper(oper), valueType(valueType) {}
    virtual ~SavedSearchAdvBase() = default;

    // Without `out`: the bytes the values take in a file. With it: appends them and answers 1.
    virtual int32_t Write(std::vector<uint8_t>* out) const = 0;
    // Replaces the values by the `size` bytes at the cursor; 1 on success, 0 when they do not
    // hold one whole value or are not there.
    virtual int32_t Read(win::ByteCursor& in, int32_t size) = 0;

    int32_t fieldId = -1;  // the metadata field tested; -1 for none
    int32_t oper = 0;      // a query operator (1 to 11)
    int32_t valueType = kSavedValueNone;
};

template <class T>
class SavedSearchAdv : public SavedSearchAdvBase {
public:
    SavedSearchAdv() = default;
    SavedSearchAdv(int32_t fieldId, int32_t oper, int32_t valueType) : SavedSearchAdvBase(fieldId, oper, valueType) {}

    int32_t Write(std::vector<uint8_t>* out) const override;
    int32_t Read(win::ByteCursor& in, int32_t size) override;

    std::vector<T> values;
};

// Text values are one string list.
template <>
int32_t SavedSearchAdv<std::wstring>::Write(std::vector<uint8_t>* out) const;
template <>
int32_t SavedSearchAdv<std::wstring>::Read(win::ByteCursor& in, int32_t size);

extern template class SavedSearchAdv<uint32_t>;
extern template class SavedSearchAdv<std::wstring>;
extern template class SavedSearchAdv<SYSTEMTIME>;
extern template class SavedSearchAdv<SavedSearchRational>;
extern template class SavedSearchAdv<double>;

// The record of one saved search.
class SavedSearch {
public:
    std::wstring text;                    // the quick search's file-name text
    std::vector<std::wstring> folders;    // full paths
    std::vector<std::wstring> categories; // category paths, names joined by "\"
    std::vector<std::wstring> words;      // the quick-search text split at blanks
    int32_t flags = 0;                    // the quick search's option bits
    int32_t scope = 0;                    // 0 the whole catalog, 1 the folders and categories
    int32_t categoryFlags = 0;            // bit 0 categories, bit 1 folders, bit 31 fast search
    std::vector<std::unique_ptr<SavedSearchAdvBase>> criteria;
};

// The bytes of a saved search's file.
std::vector<uint8_t> EncodeSavedSearch(const SavedSearch& record);
// Reads a file's bytes into `record`. False for a short or foreign header, a count not above 0
// or a record header that is not there; damage inside a record's data (a size that is negative
// or runs past the end included) ends the reading with true and what came before it.
bool DecodeSavedSearch(std::span<const uint8_t> bytes, SavedSearch& record);

// Asks the user a yes/no question given by its string id; true for Yes.
using SavedSearchPrompt = std::function<bool(UINT messageId, void* parentWindow)>;

// The saved-searches folder and the files in it. Names are the saved searches' names, without
// folder and extension.
class SavedSearchFolder {
public:
    static constexpr UINT kConfirmDeleteMessage = 21419;

    // The folder of the global options.
    explicit SavedSearchFolder(const CGlobalOptions& options);
    // The folder given as the options store keeps it: blanks around it and separators at its
    // end are dropped, one "/" is added, and the folder is made (with its parents) when missing.
    explicit SavedSearchFolder(const std::wstring& optionPath);

    const std::wstring& GetPath() const { return m_path; }
    std::wstring GetFilePath(const std::wstring& name) const { return m_path + name + L".search"; }
    // False for a name that cannot be one file name in the folder: empty, ".", "..", holding
    // "/" or a NUL, or too long for a file name with its extension.
    static bool IsValidName(const std::wstring& name);

    // When some entry is called "*.search", replaces `names` by the names of those that are
    // regular files (cut before their last "."); names that are no UTF-8 are left out.
    void List(std::vector<std::wstring>& names) const;
    bool Exists(const std::wstring& name) const;
    bool Delete(const std::wstring& name) const;
    // Asks with message 21419 and deletes on Yes; false for an empty name or No.
    bool ConfirmDelete(const std::wstring& name, void* parentWindow, const SavedSearchPrompt& prompt) const;
    // Nothing for equal names; else moves the file over any file of the new name. False for a
    // refused name or a failed move.
    bool Rename(const std::wstring& oldName, const std::wstring& newName) const;
    // Replaces the name's file only once the new one is complete.
    bool Write(const std::wstring& name, const SavedSearch& record) const;
    bool Read(const std::wstring& name, SavedSearch& record) const;

    // One parameter for the ticked categories (when there are any), then one for each named
    // saved search that reads and keeps a scope; 1, or 0 when a parameter could not be made.
    // The steps are in SavedSearchRun.h.
    int32_t RunSearches(ISavedSearchFrame& frame, const std::vector<std::wstring>& names,
                        const std::vector<CCategory>& categories, const std::vector<int32_t>& ratings,
                        const std::vector<const CTree::Node*>& metadataValues, int32_t uncategorisedFlag,
                        int32_t tagFlag, int32_t mode, void* parentWindow,
                        std::vector<CSingleSearchParam>& params) const;

private:
    std::wstring m_path;  // ends in "/"
};
