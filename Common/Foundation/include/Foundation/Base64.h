// Base64 of RFC 4648 (standard alphabet, '=' padding, no line breaks, no
// terminator written), over 8-bit and over 16-bit (UTF-16 unit) characters.
// Results are COM-style status codes.
//
// Every call is told the size of its output and the length of its input: the
// encoders refuse an output too small for 4 * ceil(n / 3) characters, and the
// decoders stop before a group that would not fit and never read past the
// input (a group cut short by the end of the input is not Base64).
#pragma once

#include <cstddef>

#include "Win/WinError.h"
#include "Win/WinTypes.h"

inline constexpr HRESULT kBase64BufferTooSmall = HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);

const char* Base64GetAlphabet();
const char16_t* Base64GetAlphabetW();

// Encoded length of n bytes, 4 * ceil(n / 3).
size_t Base64EncodedLength(size_t n);

// A final group of n = 1..3 bytes into 4 characters (E_INVALIDARG otherwise).
HRESULT Base64EncodeGroup(char* out, const BYTE* in, int n);
HRESULT Base64EncodeGroupW(char16_t* out, const BYTE* in, int n);

// One group of up to 4 characters (fewer when '=' comes first) into up to 3 bytes.
HRESULT Base64DecodeGroup(BYTE* out, size_t outCapacity, DWORD* outCount, const char* in, size_t inLength);
HRESULT Base64DecodeGroupW(BYTE* out, size_t outCapacity, DWORD* outCount, const char16_t* in, size_t inLength);

HRESULT Base64Encode(char* out, size_t outCapacity, const BYTE* in, size_t n);
HRESULT Base64EncodeW(char16_t* out, size_t outCapacity, const BYTE* in, size_t n);

// Decodes groups until a padded or failed group; *outCount counts the bytes of
// every group decoded, also when a later group fails.
HRESULT Base64Decode(BYTE* out, size_t outCapacity, DWORD* outCount, const char* in, size_t inLength);
HRESULT Base64DecodeW(BYTE* out, size_t outCapacity, DWORD* outCount, const char16_t* in, size_t inLength);

// The byte forms that plain C callers use: 0 on success, else one of these negative codes.
inline constexpr int kBase64NullPointer = -1;
inline constexpr int kBase64NoRoom = -2;     // the text and its terminator do not fit
inline constexpr int kBase64NoText = -3;     // a text length of 0 or below
inline constexpr int kBase64NotBase64 = -4;  // a character outside the alphabet before the padding

// Writes the Base64 text of `count` bytes and a terminator; `outSize` counts characters.
int EncodeBase64(char* out, int outSize, const BYTE* bytes, int count);
// Decodes four characters at a time, stopping after a group that ends with '=' padding. `out`
// has room for 3 bytes per 4 characters of the text (rounded up). A text that is not Base64 up
// to its padding is refused whole: nothing counts, *outCount is 0.
int DecodeBase64(BYTE* out, DWORD* outCount, const char* text, int textLength);
