#include "Foundation/BlockCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>

namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

}  // namespace

CipherKey::~CipherKey() { OPENSSL_cleanse(material_, sizeof material_); }

int CipherMakeKey(CipherKey* key, int direction, int keyBits, const BYTE* material) {
    if (!key) return kCipherBadInstance;
    if (direction != kCipherEncrypt && direction != kCipherDecrypt) return kCipherBadDirection;
    if (keyBits != kCipherKeyBits || !material) return kCipherBadKey;
    key->direction_ = direction;
    std::memcpy(key->material_, material, sizeof key->material_);
    return 1;
}

int CipherInit(CipherState* state, int mode, const BYTE* iv) {
    if (!state) return kCipherBadInstance;
    if (mode != kCipherModeECB || iv) return kCipherBadMode;
    state->mode = mode;
    return 1;
}

// The one path of both directions. libcrypto's context (with its expanded key schedule) lives
// only for this call and wipes itself when freed.
int CipherRun(const CipherState* state, const CipherKey* key, const BYTE* input, int bits, BYTE* output,
              int direction) {
    if (!state || !key) return kCipherBadInstance;
    if (state->mode != kCipherModeECB) return kCipherBadMode;
    if (key->direction_ != direction) return kCipherBadDirection;
    if (bits <= 0) return 0;
    if (!input || !output) return kCipherBadInstance;
    const int bytes = bits / (kCipherBlockBytes * 8) * kCipherBlockBytes;
    if (bytes == 0) return 0;

    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key->material_, nullptr,
                          direction == kCipherEncrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        return kCipherFailed;
    int written = 0;
    if (EVP_CipherUpdate(context.get(), output, &written, input, bytes) != 1 || written != bytes)
        return kCipherFailed;
    return bytes * 8;
}

int CipherEncryptBlocks(const CipherState* state, const CipherKey* key, const BYTE* input, int bits, BYTE* output) {
    return CipherRun(state, key, input, bits, output, kCipherEncrypt);
}

int CipherDecryptBlocks(const CipherState* state, const CipherKey* key, const BYTE* input, int bits, BYTE* output) {
    return CipherRun(state, key, input, bits, output, kCipherDecrypt);
}
