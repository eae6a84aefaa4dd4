#include "Foundation/MD5.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

namespace {

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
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

    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) return nullptr;
    unsigned char piece[1024];
    for (size_t n; (n = std::fread(piece, 1, sizeof piece, file.get())) > 0;)
        if (EVP_DigestUpdate(context.get(), piece, n) != 1) return nullptr;
    if (std::ferror(file.get())) return nullptr;

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &size) != 1 || size != 16) return nullptr;
    static constexpr char kHex[] = "0123456789abcdef";
    char* text = new char[33];
    for (unsigned int i = 0; i < size; ++i) {
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 15];
    }
    text[32] = '\0';
    return text;
}
