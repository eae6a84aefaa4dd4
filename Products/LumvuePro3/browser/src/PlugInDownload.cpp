#include "Browser/PlugInDownload.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "Browser/UploaderPlugIns.h"
#include "Browser/WebSession.h"
#include "Foundation/ElevatedCopy.h"
#include "Foundation/ResourceModule.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUserAgent = "Uploader PlugIn Download";
constexpr long kBlockSize = 32000;
// The bundle's copy of the maker's key.
constexpr unsigned kMakerKeyData = 21399;
// An Ed25519 signature is 64 bytes; anything much longer is not one.
constexpr size_t kMaxSignatureBytes = 1024;
// The list of upload services is a few records; a longer answer is no list of ours.
constexpr size_t kMaxServiceListBytes = 4u << 20;
constexpr std::string_view kHttpsScheme = "https://";
// The body's pages are handed to the disk in runs of this size while the transfer goes on, so the
// install's sync waits for the last run only, not for the whole file.
constexpr uint64_t kWriteBackRun = 4u << 20;

// The downloads' session: our agent, and nothing from or into a cache (the headers below).
WebSession OpenSession() {
    WebSession curl = OpenWebSession(kUserAgent);
    if (curl) curl_easy_setopt(curl.get(), CURLOPT_BUFFERSIZE, kBlockSize);
    return curl;
}

struct curl_slist* NoCacheHeaders() {
    struct curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    return curl_slist_append(headers, "Pragma: no-cache");
}

struct FileSink {
    int fd = -1;
    bool failed = false;
    bool started = false;
    uint64_t done = 0;
    uint64_t handedToDisk = 0;
    CURL* curl = nullptr;
    const DownloadProgress* progress = nullptr;
    std::wstring fileName;
};

// The length is known once the first block arrives (the headers are in then): the range is set
// from it, 0 when the server sent none.
size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
    auto& sink = *static_cast<FileSink*>(user);
    const size_t bytes = size * count;
    if (!sink.started) {
        sink.started = true;
        if (sink.progress->text) sink.progress->text(kDownloadingText, sink.fileName);
    }
    size_t written = 0;
    while (written < bytes) {
        const ssize_t n = ::write(sink.fd, data + written, bytes - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            sink.failed = true;
            return 0;  // ends the transfer
        }
        written += size_t(n);
    }
    sink.done += bytes;
    if (sink.done - sink.handedToDisk >= kWriteBackRun) {
        // Starts the write-back without waiting for it; a file system without it loses nothing.
        ::sync_file_range(sink.fd, off64_t(sink.handedToDisk), off64_t(sink.done - sink.handedToDisk),
                          SYNC_FILE_RANGE_WRITE);
        sink.handedToDisk = sink.done;
    }
    if (sink.progress->bytes) {
        curl_off_t length = -1;
        curl_easy_getinfo(sink.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        sink.progress->bytes(sink.done, length > 0 ? uint64_t(length) : 0);
    }
    return bytes;
}

struct StringSink {
    std::string& text;
    size_t limit;
};

// A body longer than the sink's limit is not what was asked for: the transfer ends.
size_t WriteToString(char* data, size_t size, size_t count, void* user) {
    auto& sink = *static_cast<StringSink*>(user);
    const size_t bytes = size * count;
    if (sink.text.size() + bytes > sink.limit) return 0;
    sink.text.append(data, bytes);
    return bytes;
}

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

}  // namespace

std::string TrustedUploaderKey() {
    if (std::string pem = ServiceSetting(L"UploaderPublicKey"); !pem.empty()) return pem;
    std::vector<uint8_t> bytes;
    const ResourceModule* bundle = GetDefaultResourceModule();
    if (!bundle || !bundle->LoadData(kMakerKeyData, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

std::string UploadServicesAddress() { return ServiceSetting(L"UploadServicesAddress"); }

unsigned FetchUploadServiceList(const std::string& address, std::wstring& list) {
    list.clear();
    if (address.size() <= kHttpsScheme.size() || ::strncasecmp(address.c_str(), kHttpsScheme.data(), kHttpsScheme.size()) != 0)
        return kServiceListNotSecureText;
    WebSession curl = OpenSession();
    if (!curl) return kDownloadNoSession;
    // The session's own schemes allow http: the list may reach no other, not even by a redirect.
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
    std::unique_ptr<struct curl_slist, decltype(&curl_slist_free_all)> headers(NoCacheHeaders(), &curl_slist_free_all);
    std::string body;
    StringSink sink{body, kMaxServiceListBytes};
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &WriteToString);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink);
    if (curl_easy_perform(curl.get()) != CURLE_OK) return kDownloadCannotOpen;
    list = win::Utf8ToWide(body);
    return 0;
}

namespace {

bool VerifyBytes(const std::string& bytes, const std::string& signature, const std::string& publicKeyPem) {
    if (signature.empty() || publicKeyPem.empty()) return false;
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(publicKeyPem.data(), int(publicKeyPem.size())),
                                                  &BIO_free);
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    // Only the maker's kind of key: a key of another kind in the setting is no trust at all.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) return false;
    std::unique_ptr<EVP_MD_CTX, MdDeleter> ctx(EVP_MD_CTX_new());
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) == 1;
}

}  // namespace

bool VerifyPlugInSignature(const fs::path& file, const std::string& signature, const std::string& publicKeyPem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !in.bad() && VerifyBytes(bytes, signature, publicKeyPem);
}

bool VerifyPlugInSignature(int fd, const std::string& signature, const std::string& publicKeyPem) {
    std::string bytes;
    char buffer[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        bytes.append(buffer, size_t(n));
        at += n;
    }
    return VerifyBytes(bytes, signature, publicKeyPem);
}

PlugInDownloader::PlugInDownloader(fs::path programPlugInFolder, std::string publicKeyPem)
    : programPlugInFolder_(std::move(programPlugInFolder)), publicKeyPem_(std::move(publicKeyPem)) {}

DownloadResult PlugInDownloader::Fetch(const std::string& url, int fd, const std::wstring& fileName,
                                       const DownloadProgress& progress) {
    if (progress.text) progress.text(kDownloadConnectingText, L"");
    WebSession curl = OpenSession();
    if (!curl) return kDownloadNoSession;
    FileSink sink{fd, false, false, 0, 0, curl.get(), &progress, fileName};
    std::unique_ptr<struct curl_slist, decltype(&curl_slist_free_all)> headers(NoCacheHeaders(), &curl_slist_free_all);
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl_easy_perform(curl.get());
    if (sink.failed) return kDownloadWriteFailed;
    if (code != CURLE_OK) return kDownloadCannotOpen;
    // An empty body still has its range shown (its text too).
    if (!sink.started && progress.text) progress.text(kDownloadingText, fileName);
    return kDownloadDone;
}

bool PlugInDownloader::FetchSignature(const std::string& url, std::string& signature) {
    WebSession curl = OpenSession();
    if (!curl) return false;
    std::unique_ptr<struct curl_slist, decltype(&curl_slist_free_all)> headers(NoCacheHeaders(), &curl_slist_free_all);
    const std::string address = url + ".sig";
    StringSink sink{signature, kMaxSignatureBytes};
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &WriteToString);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink);
    return curl_easy_perform(curl.get()) == CURLE_OK;
}

DownloadResult PlugInDownloader::DownloadFile(const std::wstring& url, const std::wstring& fileName, bool plugInFile,
                                              const DownloadProgress& progress) {
    installed_.clear();
    // The name is the server's: it must not lead out of our folders (nor be no plug-in at all).
    if (!IsSafeDownloadName(fileName, plugInFile)) return kDownloadCannotCreate;
    const std::string address = win::WideToUtf8(url);
    // The body goes straight into the file the installed one is replaced with, which takes its
    // name only once the whole body is in (and, for a plug-in, its signature holds).
    DownloadResult result = kDownloadCannotCreate;
    const fs::path folder = plugInFile ? fs::path() : fs::path(kUploaderHelpFolder);
    installed_ = InstallPlugInFileFrom(programPlugInFolder_, fileName, 0600, [&](int fd) {
        result = Fetch(address, fd, fileName, progress);
        if (result != kDownloadDone) return false;
        if (plugInFile) {
            std::string signature;
            if (!FetchSignature(address, signature) || !VerifyPlugInSignature(fd, signature, publicKeyPem_)) {
                result = kDownloadBadSignature;
                return false;
            }
        }
        return true;
    }, folder);
    if (!installed_.empty()) return kDownloadDone;
    return result == kDownloadDone ? kDownloadCannotInstall : result;
}

unsigned InstallUploaderPlugIn(UploaderPlugInInfo& record, PlugInDownloader& downloader, CPlugInManager& manager,
                               const DownloadProgress& progress) {
    // Refused before anything is fetched: the entry installs nothing at all.
    if (record.helpFileRefused) return kHelpFileRefusedText;
    if (const DownloadResult result = downloader.DownloadFile(record.downloadLocation, record.fileName, true, progress);
        result != kDownloadDone)
        return result;
    // The checked file is loaded before anything else is fetched, so that no other download can
    // come between the check and the load.
    const std::wstring installed = win::WideOfPath(downloader.InstalledPath());
    const bool loaded = manager.ScanPlugInFile(PI_KIND_COMMAND, installed.c_str()) != 0 ||
                        manager.IsPlugInEnabled(record.fileName.c_str()) == 0;
    if (!record.helpFileLocation.empty() && !record.helpFileName.empty())
        downloader.DownloadFile(record.helpFileLocation, record.helpFileName, false, progress);
    const PlugInVersion version = loaded ? InstalledPlugInVersion(manager, record.fileName) : PlugInVersion{};
    if (version.IsZero()) return kPlugInNotLoadedText;
    // The library loaded before is still the one mapped under that path: the program goes on
    // with it, and saying the update took would only leave the plug-in unusable.
    if (!record.installed.IsZero() && version == record.installed && !record.IsUpToDate())
        return kPlugInUpdatedLaterText;
    record.installed = version;
    return 0;
}
