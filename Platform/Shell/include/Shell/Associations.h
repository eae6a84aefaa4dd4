// The file-type check at start-up: our association description names, for each MIME type, the
// desktop entry that should open it; where the desktop's default differs, the user is asked, and
// only a yes changes the defaults.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace shell {

struct AssociationDescription {
    std::vector<std::pair<std::string, std::string>> types;  // MIME type, desktop id
};

// Reads "<Associations><Type mime='image/jpeg' desktop='glimvex.desktop'/>...</Associations>";
// false with `error` set when the file is missing or not of that form.
bool ReadAssociationDescription(const std::filesystem::path& file, AssociationDescription& out, std::wstring& error);

// The types whose default application is not the desktop entry the description names.
std::vector<std::pair<std::string, std::string>> FindForeignDefaults(const AssociationDescription& description);

enum class AssociationAnswer { Yes, No, Cancel };
// Asks whether `mimeTypes` should open with our programs; `keepChecking` comes in as the stored
// flag and goes out as the user left it.
using AssociationQuestion =
    std::function<AssociationAnswer(const std::vector<std::string>& mimeTypes, bool& keepChecking)>;

// Checks the associations of `descriptionFile` for the fast viewer at `viewerPath`. Answers 0 when
// the user answered and `*flag` is to be stored, non-zero when nothing is to be stored: the viewer
// is missing (nothing is asked), the description does not read, every default is ours, or the
// question was cancelled. `mode` is kept for callers and has no meaning yet.
int VerifyAssociations(const std::filesystem::path& descriptionFile, int mode, const std::filesystem::path& viewerPath,
                       int* flag, const AssociationQuestion& ask);

// The set-up the user asks for: one question listing every type of `descriptionFile`; a yes makes
// our desktop entries their defaults. `*flag` comes in as the stored start-up check flag and goes
// out as the user left it. 0 when the user answered (store `*flag`); 1 when the viewer is missing,
// the description has no types or the question was cancelled; 2 when the description does not read.
int PerformAssociations(const std::filesystem::path& descriptionFile, int mode, const std::filesystem::path& viewerPath,
                        int* flag, const AssociationQuestion& ask);

}  // namespace shell
