/*
 * Installs the string table that the operation tests run with, makes temporary folders, and drives
 * ImageMagick and exiftool through the shell to write and read tagged JPEGs. ProgramTexts and
 * ScratchFolder tie setup and removal to their own lifetimes, so a test need only keep the object
 * alive. The remaining functions keep no state and report failure through a false or empty result.
 */
#include "OperationsFixture.h"

#include <stdlib.h>

#include <cstdio>

#include "Data/DirEntry.h"
#include "Data/MetadataUtility.h"
#include "Data/MetadataValue.h"
#include "Foundation/ResourceBundle.h"
#include "Metadata/MetadataStrings.h"

namespace fs = std::filesystem;

namespace batchtest {

namespace {

// The single quotes keep the shell from splitting the path at spaces or expanding signs such as $.
std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace

ProgramTexts::ProgramTexts() {
    std::wstring error;
    if (!LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", texts, error))
        std::fprintf(stderr, "cannot read the program's texts: %ls\n", error.c_str());
    // Added to the same table even when the file could not be read, since a failed load only
    // prints a message.
    AddMetadataStrings(texts);
    // The global default now points into this object, so it must outlive all text lookups.
    SetDefaultResourceModule(&texts);
}

// Clears the pointer before the member it refers to is destroyed.
ProgramTexts::~ProgramTexts() { SetDefaultResourceModule(nullptr); }

ScratchFolder::ScratchFolder() {
    char pattern[] = "/tmp/lumvue-batch-operations-XXXXXX";
    // mkdtemp fills in the X's in place and returns null on failure; the path then stays empty and
    // the destructor removes nothing.
    if (const char* made = ::mkdtemp(pattern)) path = made;
}

ScratchFolder::~ScratchFolder() {
    // The overload with an error code does not throw on a file system error, which matters inside
    // a destructor.
    std::error_code error;
    if (!path.empty()) fs::remove_all(path, error);
}

bool WriteTaggedJpeg(const fs::path& path, const std::string& exiftoolArguments) {
    // exiftool runs only after convert has succeeded, because it edits the file convert wrote.
    return std::system(("convert -size 32x24 xc:gray " + Quote(path)).c_str()) == 0 &&
           (exiftoolArguments.empty() ||
            std::system(("exiftool -q -q -overwrite_original " + exiftoolArguments + " " + Quote(path)).c_str()) == 0);
}

std::string ExiftoolRead(const fs::path& path, const std::string& tag) {
    std::string text;
    if (FILE* pipe = ::popen(("exiftool -s3 -" + tag + " " + Quote(path)).c_str(), "r")) {
        char line[256] = {};
        while (std::fgets(line, sizeof line, pipe)) text += line;
        ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::wstring TokenOf(CMetadataHandler& handler, int32_t field) {
    std::wstring token;
    // A group counts only when its name and the field's name lead back to this same field; the
    // first group that yields a token ends the search.
    for (int32_t group = 0; group < CMetadataHandler::kGroupCount && token.empty(); ++group)
        if (handler.FindFieldByNames(handler.GetGroupName(group), handler.GetFieldName(field)) == field)
            CMetadataUtility::FormatFieldToken(token, handler, group, field);
    return token;
}

DirEntryRefCountPtr ItemWithModel(CMetadataHandler& handler, const std::wstring& path, const std::wstring& model) {
    DirEntryRefCountPtr item(new CDirEntry(path, FindData{}));
    item->SetMetadataValue(kModelField, MetadataValue(handler.GetField(kModelField), model), 2, true);
    return item;
}

}  // namespace batchtest
