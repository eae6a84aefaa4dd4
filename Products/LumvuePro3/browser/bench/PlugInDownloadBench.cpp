// A 20 MiB file from a loopback web server through the uploader's download (straight into the
// atomic writer's file where plug-ins go, made durable and renamed into place) beside its peer, a
// bare libcurl transfer into a file that is synced and renamed over the one it replaces; and, for
// reference, bare transfers into memory and into an unsynced file.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Browser/PlugInDownload.h"
#include "LoopbackServer.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kFileBytes = 20u << 20;

struct Site {
    fs::path root = fs::temp_directory_path() / ("plugindownloadbench-" + std::to_string(::getpid()));
    std::unique_ptr<LoopbackServer> server;
    Site() {
        fs::create_directories(root / "site");
        std::string bytes(kFileBytes, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 2654435761u >> 24);
        std::ofstream(root / "site" / "Big.chm", std::ios::binary) << bytes;
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        server = std::make_unique<LoopbackServer>(root / "site", true);
    }
    ~Site() {
        server.reset();
        fs::remove_all(root);
    }
};

Site& TheSite() {
    static Site site;
    return site;
}

size_t Keep(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BM_DownloadFile(benchmark::State& state) {
    Site& site = TheSite();
    PlugInDownloader downloader(site.root / "no-program-folder", "");
    for (auto _ : state)
        if (downloader.DownloadFile(site.server->Url("Big.chm"), L"Big.chm", false, {}) != kDownloadDone)
            state.SkipWithError("download failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
BENCHMARK(BM_DownloadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareCurlIntoMemory(benchmark::State& state) {
    Site& site = TheSite();
    const std::wstring wide = site.server->Url("Big.chm");
    const std::string url(wide.begin(), wide.end());
    for (auto _ : state) {
        std::string body;
        body.reserve(kFileBytes);
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Keep);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(curl) != CURLE_OK || body.size() != kFileBytes) state.SkipWithError("transfer failed");
        curl_easy_cleanup(curl);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
BENCHMARK(BM_BareCurlIntoMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
namespace {

// For reference beside the peer: the same bare transfer into a file of this disk (what any
// download that keeps its file pays before the copy into the plug-in folder).
size_t ToFile(char* data, size_t size, size_t count, void* user) {
    return size_t(::write(*static_cast<int*>(user), data, size * count));
}
void BM_BareCurlIntoFile(benchmark::State& state) {
    Site& site = TheSite();
    const std::wstring wide = site.server->Url("Big.chm");
    const std::string url(wide.begin(), wide.end());
    for (auto _ : state) {
        fs::remove(site.root / "out");
        int fd = ::open((site.root / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &ToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fd);
        if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("transfer failed");
        curl_easy_cleanup(curl);
        ::close(fd);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
BENCHMARK(BM_BareCurlIntoFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
namespace {

// The fair peer of the download: a bare transfer into a new file beside the one it replaces,
// made durable and renamed over it, its folder synced (what any installer that keeps the old file
// until the new one is whole pays, and what the download does).
void BM_BareCurlIntoSyncedFileRenamed(benchmark::State& state) {
    Site& site = TheSite();
    const std::wstring wide = site.server->Url("Big.chm");
    const std::string url(wide.begin(), wide.end());
    const fs::path folder = site.root / "peer";
    fs::create_directories(folder);
    for (auto _ : state) {
        const fs::path temp = folder / ".Big.chm.new";
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &ToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fd);
        if (fd < 0 || curl_easy_perform(curl) != CURLE_OK || ::fsync(fd) != 0) state.SkipWithError("transfer failed");
        curl_easy_cleanup(curl);
        ::close(fd);
        if (::rename(temp.c_str(), (folder / "Big.chm").c_str()) != 0) state.SkipWithError("rename failed");
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dir);
        ::close(dir);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
BENCHMARK(BM_BareCurlIntoSyncedFileRenamed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
