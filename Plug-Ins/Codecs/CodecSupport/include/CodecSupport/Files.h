// Files read and written by the plug-ins. Every file is written through the one atomic writer
// (Win/AtomicFile.h): encoders get the descriptor of its temporary file, never a name to open.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

class AtomicFile;

namespace codec {

// PI_E_MISSING_FILE when the file does not exist, PI_E_IO on a read error.
int32_t ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
// The whole contents behind a descriptor (from its start); PI_E_IO on a read error.
int32_t ReadWholeFile(int fd, std::vector<uint8_t>& bytes);
// Replaces the whole contents behind a descriptor, leaving it positioned at the end.
int32_t RewriteWholeFile(int fd, const std::vector<uint8_t>& bytes);
// A duplicate of `fd` for libraries that close the descriptor they are given; -1 on failure.
int DuplicateDescriptor(int fd);
// A stream writing through a duplicate of `fd`, for libraries that write to a FILE*; closing it
// leaves `fd` open. Null when none can be made.
FILE* OpenStream(int fd);
// Opens the temporary file that will replace `target`, and commits it (PI_OK or PI_E_IO).
int32_t OpenReplacement(AtomicFile& file, const std::string& target);
int32_t CommitReplacement(AtomicFile& file);
// Writes the bytes to a temporary file and renames it over `target` once complete.
int32_t ReplaceFile(const std::string& target, const std::vector<uint8_t>& bytes);
// The same for contents in two parts (a new head before bytes kept from the old file), so that
// a large unchanged part need not be copied into one buffer first.
int32_t ReplaceFile(const std::string& target, std::span<const uint8_t> head, std::span<const uint8_t> tail);

}  // namespace codec
