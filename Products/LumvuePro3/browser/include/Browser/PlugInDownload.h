// Fetching an upload plug-in from the maker's server and putting it where the plug-in manager
// loads from. Downloaded code is never installed unchecked: the plug-in file must carry a valid
// Ed25519 signature of the maker (a detached signature beside it on the server, the download
// location plus ".sig"), checked against the trusted public key before it is copied anywhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class CPlugInManager;
struct UploaderPlugInInfo;

// The outcome of one download; the non-zero values are the warnings' string ids.
enum DownloadResult : unsigned {
    kDownloadDone = 0,
    kDownloadNoSession = 21402,
    kDownloadCannotOpen = 21403,
    kDownloadCannotCreate = 21404,
    kDownloadWriteFailed = 21405,
    kDownloadCannotInstall = 21406,
    kDownloadBadSignature = 21408,
};

// The progress texts: connecting, then downloading (followed by the file name).
inline constexpr unsigned kDownloadConnectingText = 21322, kDownloadingText = 21323;
// The text above the progress bar (string id and the file name, empty for none) and the bytes
// read so far against the range (0 while the server gives no length).
struct DownloadProgress {
    std::function<void(unsigned textId, const std::wstring& fileName)> text;
    std::function<void(uint64_t done, uint64_t range)> bytes;
};

// The public key (PEM) a plug-in's signature must verify with: the "UploaderPublicKey" text under
// the application key when it is set, else the bundle's.
std::string TrustedUploaderKey();

// True when `signature` (64 raw bytes) is an Ed25519 signature of the file's bytes by the key.
bool VerifyPlugInSignature(const std::filesystem::path& file, const std::string& signature,
                           const std::string& publicKeyPem);
// The same for the file open on `fd`, read from its start.
bool VerifyPlugInSignature(int fd, const std::string& signature, const std::string& publicKeyPem);

// The address of the list of upload services: the "UploadServicesAddress" text under the
// application key, empty when unset. No address of the maker's service is known to this build.
std::string UploadServicesAddress();

// The warning of a list address that is not an https one.
inline constexpr unsigned kServiceListNotSecureText = 21411;

// Fetches the list of upload services (UTF-8) from `address` into `list`. The list says what is
// downloaded and under which names, so it comes over https only (redirects too, peers verified):
// an address of another scheme fetches nothing and answers kServiceListNotSecureText. 0 when the
// list came; else the warning's string id (kDownloadNoSession, kDownloadCannotOpen).
unsigned FetchUploadServiceList(const std::string& address, std::wstring& list);

class PlugInDownloader {
public:
    // `programPlugInFolder`: the program's plug-in folder (the per-user one where it is not
    // writable); `publicKeyPem`: the trusted key.
    PlugInDownloader(std::filesystem::path programPlugInFolder, std::string publicKeyPem);

    // Downloads `url` and installs it as `fileName`; a plug-in file first passes the signature
    // check, any other file goes into the help folder below the plug-in folder. The body is written once, into the file that replaces the installed one: nothing
    // appears under the name unless the download is whole and checked, and a failed one leaves
    // what was installed before.
    DownloadResult DownloadFile(const std::wstring& url, const std::wstring& fileName, bool plugInFile,
                                const DownloadProgress& progress);
    // Where the last file was installed.
    const std::filesystem::path& InstalledPath() const { return installed_; }

private:
    DownloadResult Fetch(const std::string& url, int fd, const std::wstring& fileName,
                         const DownloadProgress& progress);
    bool FetchSignature(const std::string& url, std::string& signature);

    std::filesystem::path programPlugInFolder_;
    std::string publicKeyPem_;
    std::filesystem::path installed_;
};

// The folder of the plug-in folder that help files go into: the plug-in manager does not scan it.
inline constexpr const char* kUploaderHelpFolder = "Help";

// The warning of a plug-in that was copied but does not load or has no version; the notice of an
// update whose new file is installed while the running program keeps the code it loaded (a
// loaded library stays mapped: the new one runs from the next start); and the warning of a list
// entry whose help file name is refused (see IsSafeHelpFileName).
inline constexpr unsigned kPlugInNotLoadedText = 21407, kPlugInUpdatedLaterText = 21409, kHelpFileRefusedText = 21410;

// Installs (or updates) one upload plug-in: its file, then the manager loads the new file as a
// command extension, then its help file is fetched into the help folder when both of the help
// fields are set (a help file that fails is let be), and the record takes its installed version.
// A record whose help file name is refused installs nothing (kHelpFileRefusedText). 0 when the
// plug-in is loaded with a version; else the warning's string id (kPlugInUpdatedLaterText when an
// update still runs the version it had).
unsigned InstallUploaderPlugIn(UploaderPlugInInfo& record, PlugInDownloader& downloader, CPlugInManager& manager,
                               const DownloadProgress& progress);
