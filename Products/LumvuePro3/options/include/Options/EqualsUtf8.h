// The escaped text form that batch profiles keep free text in (overlay texts, picture paths,
// folder names, file-name templates): printable ASCII stays as it is, everything else travels as
// "=XX" escapes of its UTF-8 bytes, so that an XML attribute never has to carry it raw.
#pragma once

#include <string>
#include <string_view>

// Every "=" becomes "=3D" and every control character below U+0020 its "=%02X" escape; every
// UTF-16 unit from U+0080 becomes the "=%02X" escapes of its two- (below U+0800) or three-byte
// UTF-8 form; everything else is copied. A character beyond U+FFFF is two units, each escaped on
// its own (three bytes each), as the stored form has always had it. Never fails.
std::wstring EncodeEqualsUtf8(std::wstring_view text);

// The inverse. At each "=" the next two characters are read as a hexadecimal byte: up to 126 it
// is a character by itself; a lead byte of a two- or three-byte sequence is joined with the next
// one or two escaped bytes into one UTF-16 unit; a four- to six-byte lead byte takes its whole
// sequence and keeps the low 16 bits of the value of its last three bytes. An "=" with fewer
// characters after it than its sequence needs ends the decoding (the rest is dropped). Bytes
// that start no sequence (127 to 0xBF, 0xFE, 0xFF) are the character of that value, and an "="
// not followed by the escapes its sequence needs is copied as it stands, so that no such text
// loses what follows. Every text made by EncodeEqualsUtf8 decodes to the text that was encoded.
std::wstring DecodeEqualsUtf8(std::wstring_view text);
