// MD5 digests (RFC 1321) of whole files, for upload headers that carry one.
#pragma once

// The file's digest as 32 lower-case hexadecimal digits in a new text (new[]; the caller frees
// it with delete[]), or null when the file cannot be opened or read. The path is UTF-8.
char* MD5FileHex(const char* path);
