// Files written by the plug-ins: a temporary name beside the target, whole-file reads and
// writes, and replacing the target only when the new file is complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace codec {

// A new, empty file beside `target` (empty string when none can be made).
std::string TempPathBeside(const std::string& target);
// PI_E_MISSING_FILE when the file does not exist, PI_E_IO on a read error.
int32_t ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
int32_t WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Renames `temp` over `target`, keeping the permissions of a file replaced; removes `temp` on failure.
int32_t CommitFile(const std::string& temp, const std::string& target);
// Writes the bytes to a temporary file and renames it over `target` once complete.
int32_t ReplaceFile(const std::string& target, const std::vector<uint8_t>& bytes);

}  // namespace codec
