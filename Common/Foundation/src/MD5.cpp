/*
 * Computes MD5 digests through OpenSSL, either piecewise with Md5Stream or for a whole file as hex
 * text. A stream runs Init, any number of Update calls, then one Final. The usable_ flag carries a
 * failure forward, so checking Final alone is enough.
 */
#include "Foundation/MD5.h"

#include <openssl/evp.h>

#include <cstdio>

struct Md5Stream::Context {
    EVP_MD_CTX* digest = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(digest); }
};

Md5Stream::Md5Stream() : context_(std::make_unique<Context>()) { Init(); }

Md5Stream::~Md5Stream() = default;

bool Md5Stream::Init() {
    // Also restarts a stream that was finished or has failed, since the context is reused.
    usable_ = context_->digest && EVP_DigestInit_ex(context_->digest, EVP_md5(), nullptr) == 1;
    return usable_;
}

bool Md5Stream::Update(const void* bytes, size_t length) {
    if (!usable_) return false;
    if (length == 0) return true;
    if (!bytes || EVP_DigestUpdate(context_->digest, bytes, length) != 1) usable_ = false;
    return usable_;
}

bool Md5Stream::Final(uint8_t (&digest)[kDigestBytes]) {
    if (!usable_) return false;
    // Cleared before finishing, so a second Final or a late Update fails until Init is called
    // again.
    usable_ = false;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context_->digest, out, &size) != 1 || size != kDigestBytes) return false;
    for (size_t i = 0; i < kDigestBytes; ++i) digest[i] = out[i];
    return true;
}

// The text needs two characters per byte plus the terminator; a byte 0xAF becomes "af".
void Md5Stream::ToHex(const uint8_t (&digest)[kDigestBytes], char* text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < kDigestBytes; ++i) {
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 15];
    }
    text[2 * kDigestBytes] = '\0';
}

namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

char* MD5FileHex(const char* path) {
    if (!path) return nullptr;
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path, "rb"));
    if (!file) return nullptr;
    // Pieces of 1024 bytes, through a larger stream buffer so that big files cost few reads.
    std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 16);

    Md5Stream stream;
    unsigned char piece[1024];
    for (size_t n; (n = std::fread(piece, 1, sizeof piece, file.get())) > 0;)
        if (!stream.Update(piece, n)) return nullptr;
    // fread returns 0 both at the end and on an error; without this check a partly read file would
    // get a plausible digest.
    if (std::ferror(file.get())) return nullptr;

    uint8_t digest[Md5Stream::kDigestBytes];
    if (!stream.Final(digest)) return nullptr;
    // The caller owns the text and releases it with delete[].
    char* text = new char[2 * Md5Stream::kDigestBytes + 1];
    Md5Stream::ToHex(digest, text);
    return text;
}
