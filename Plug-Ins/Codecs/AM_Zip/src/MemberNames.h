#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace amzip {

// The name a member is listed under: "\" separators, never absolute, no "." or ".." parts,
// no control characters, at most `maxBytes` bytes cut on a character boundary. A name read
// from an archive can thus never lead outside the folder it is extracted into. `changed` tells
// whether anything had to be altered; an empty answer means nothing of the name was usable.
std::string ListedName(std::string_view zipName, size_t maxBytes, bool& changed);

// The name stored in the archive for a member name given by the host ("\" or "/" separators,
// a trailing separator for a folder). Refuses (answers false) what ListedName would alter:
// empty names, absolute names, drive letters, "." or ".." parts and control characters.
bool ToZipName(std::string_view memberName, std::string& zipName);

}  // namespace amzip
