// The block cipher of stored settings: AES-128 (FIPS 197) on 16-byte blocks in ECB mode, without
// an initial value and without padding. Only whole blocks are processed, and results count the
// bits processed, so a reader that needs every bit can tell a cut value.
//
// Calls return 1 (or a bit count) on success and one of the negative codes below on failure.
#pragma once

#include "Win/WinTypes.h"

inline constexpr int kCipherEncrypt = 0;
inline constexpr int kCipherDecrypt = 1;
inline constexpr int kCipherModeECB = 1;
inline constexpr int kCipherKeyBits = 128;
inline constexpr int kCipherBlockBytes = 16;

inline constexpr int kCipherBadDirection = -1;  // unknown direction, or a key made for the other one
inline constexpr int kCipherBadKey = -2;        // a key length other than 128 bits, or no material
inline constexpr int kCipherBadInstance = -3;   // a null key, state, input or output
inline constexpr int kCipherBadMode = -4;       // a mode other than 1, or an initial value given
inline constexpr int kCipherFailed = -5;        // the cipher library refused

struct CipherState {
    int mode = 0;
};

// The key of one direction. It is secret: copies are not allowed and it is wiped when it ends.
class CipherKey {
public:
    CipherKey() = default;
    ~CipherKey();
    CipherKey(const CipherKey&) = delete;
    CipherKey& operator=(const CipherKey&) = delete;

private:
    friend int CipherMakeKey(CipherKey*, int, int, const BYTE*);
    friend int CipherRun(const CipherState*, const CipherKey*, const BYTE*, int, BYTE*, int);
    int direction_ = -1;
    BYTE material_[kCipherKeyBits / 8] = {};
};

// Prepares `key` for one direction from 16 bytes of key material.
int CipherMakeKey(CipherKey* key, int direction, int keyBits, const BYTE* material);
// Mode 1 (ECB) with no initial value (`iv` null).
int CipherInit(CipherState* state, int mode, const BYTE* iv);
// Enciphers or deciphers the whole 16-byte blocks of `bits` input bits into `output` (room for
// those blocks); returns the number of bits processed, a multiple of 128.
int CipherEncryptBlocks(const CipherState* state, const CipherKey* key, const BYTE* input, int bits, BYTE* output);
int CipherDecryptBlocks(const CipherState* state, const CipherKey* key, const BYTE* input, int bits, BYTE* output);
