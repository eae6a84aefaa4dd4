// The call gate: faults, missing entries, quarantine, and calls that reach the plug-ins.
#include <atomic>
#include <cstring>
#include <thread>

#include "Foundation/ResourceModule.h"
#include "PlugInFixture.h"
#include "Registry/Registry.h"

namespace GateTests_cpp {
namespace {
namespace {

// The descriptor only points at the caller's name and data, which must outlive it; the tests pass
// literals. The size comes from strlen, so it leaves out the final zero and the data cannot
// contain one.
IDP_SourceDescriptorW Source(const wchar_t* name, const char* data) {
    IDP_SourceDescriptorW s{};
    s.name = name;
    s.data = reinterpret_cast<const uint8_t*>(data);
    s.totalSize = uint32_t(std::strlen(data));
    return s;
}

}  // namespace

TEST_F(PlugInTest, DecoderCallsReachThePlugInAndAgreeOnTheRecords) {
    Install("decoder", "ID_Test.apl");
    Manager().LoadPlugIns();
    IDP_SourceDescriptorW source = Source(L"/x/a.tst", "TST data");
    IDP_Handle handle = nullptr;
    ID_PlugIn* d = Manager().FindAndOpenDecoder(&source, nullptr, &handle, true);
    ASSERT_NE(d, nullptr);
    IDP_ImageInfo info{};
    EXPECT_EQ(d->GetImageInfo(handle, &info), 0);
    EXPECT_EQ(info.formatId, PI_FORMAT_ID('T', 'S', 'T', 0));
    EXPECT_EQ(info.width, 7);
    EXPECT_EQ(info.height, 5);
    EXPECT_EQ(info.samplesPerPixel, 3);
    EXPECT_EQ(info.pageCount, 1);
    // The code for a missing entry depends on the entry as well as on the kind: here -1, for the
    // page information -4.
    EXPECT_EQ(d->IsAutoRotated(handle), -1) << "missing entry";
    EXPECT_EQ(d->GetPageInfo(handle, 0, nullptr), -4) << "missing entry";
    EXPECT_EQ(d->CloseImage(handle), 0);

    IDP_SourceDescriptorW other = Source(L"/x/a.tst", "PNG data");
    // The name is the same as before and only the bytes differ, so the content decides. The handle
    // still held the closed image's value, and the null checked next shows that a failed search
    // clears it.
    EXPECT_EQ(Manager().FindAndOpenDecoder(&other, nullptr, &handle, true), nullptr);
    EXPECT_EQ(handle, nullptr);

    // Codes of the plug-in's own get its text.
    ResourceModule module;
    wchar_t text[64];
    // -1001 is a code of the plug-in's own, so the decoder has to be passed along for its text to
    // be found.
    EXPECT_EQ(Manager().GetErrorText(&module, d, -1001, text, 64), 0);
    EXPECT_STREQ(text, L"test decoder error -1001");
}

// Each kind has its own fault code: -14 for decoders, -12 for encoders and archives. A fault is
// reported once with the entry's name, and from then on the file is quarantined.
TEST_F(PlugInTest, AnExceptionEscapingAnEntryAnswersTheKindsFaultCode) {
    Install("decoder", "ID_Test.apl");
    Install("archive", "AM_Test.apl");
    Manager().LoadPlugIns();
    ID_PlugIn* d = Manager().GetDecoder(0);
    // This encoder lives in ID_Test.apl, the same file as the decoder.
    IE_PlugIn* e = Manager().GetEncoder(0);
    AM_PlugIn* a = Manager().GetArchive(0);
    ASSERT_TRUE(d && e && a);

    IDP_SourceDescriptorW bad = Source(L"/x/a.tst", "THROW");
    IDP_Handle handle = nullptr;
    EXPECT_EQ(d->OpenImage(&bad, &handle), -14);
    uint32_t size = 0;
    EXPECT_EQ(e->GetDefaultEncodeParams(PI_FORMAT_ID('T', 'S', 'E', 0), &size, nullptr), -12);
    AMP_OpenInfo open{};
    int32_t archive = 0;
    EXPECT_EQ(a->OpenArchive(&open, &archive), -12);
    EXPECT_EQ((std::vector<std::string>{"IDP_OpenImageW", "IEP_GetDefaultEncodeParams", "AMP_OpenArchive"}), faults_);

    // Quarantined: later calls answer the code without reaching the plug-in.
    const uint64_t calls = d->CallCount();
    IDP_SourceDescriptorW good = Source(L"/x/a.tst", "TST");
    EXPECT_EQ(d->OpenImage(&good, &handle), -14);
    // An unchanged count proves that the refused open never entered the plug-in.
    EXPECT_EQ(d->CallCount(), calls);
    // The quarantine covers the whole plug-in: an entry that did not fault answers the fault code
    // too.
    EXPECT_EQ(a->GetDefaultAddParams(0, &size, nullptr), -12);

    // The quarantine outlives the run until it is cleared.
    Restart();
    // After the restart the plug-ins are fetched from Manager() again; d, e and a belong to the
    // run before.
    Manager().LoadPlugIns();
    EXPECT_TRUE(Manager().GetDecoder(0)->IsQuarantined());
    EXPECT_FALSE(Manager().GetDecoder(0)->IsLoaded());
    // Three entries faulted but only two files are listed, since decoder and encoder share one.
    EXPECT_EQ(Manager().GetQuarantinedFiles().size(), 2u);
    Manager().ClearQuarantine(L"ID_Test.apl");
    EXPECT_EQ(Manager().GetDecoder(0)->OpenImage(&good, &handle), 0) << "loaded on demand once cleared";
    Manager().GetDecoder(0)->CloseImage(handle);
}

// Quiet mode holds back only the report to the host: the call still answers the fault code and the
// plug-in is still quarantined.
TEST_F(PlugInTest, QuietModeFormatsTheFaultWithoutTellingTheHost) {
    Install("decoder", "ID_Test.apl");
    Manager().LoadPlugIns();
    Manager().SetQuietMode();
    IDP_SourceDescriptorW bad = Source(L"/x/a.tst", "THROW");
    IDP_Handle handle = nullptr;
    EXPECT_EQ(Manager().GetDecoder(0)->OpenImage(&bad, &handle), -14);
    EXPECT_TRUE(faults_.empty());
    EXPECT_TRUE(Manager().GetDecoder(0)->IsQuarantined());
}

// The same number can mean different things by kind: -7 is a missing entry for an archive plug-in
// but a fault for a camera. Callers therefore have to read a code together with the plug-in's
// kind.
TEST_F(PlugInTest, MissingEntriesAnswerEachKindsCode) {
    Install("decoder", "ID_Test.apl");
    Install("archive", "AM_Test.apl");
    Install("camera", "DC_Test.apl");
    Install("pane", "PX_Test.apl");
    Install("command", "CX_Test.apl");
    Manager().LoadPlugIns();
    struct Case {
        PlugIn* plugIn;
        int32_t missing;
    } cases[] = {
        {Manager().GetDecoder(0), -4}, {Manager().GetEncoder(0), -4}, {Manager().GetArchive(0), -7},
        {Manager().GetCamera(0), -2},  {Manager().GetPane(0), -4},    {Manager().GetCommandExtension(0), -4},
    };
    for (const auto& c : cases) {
        // Has to hold before Help is called, because a plug-in that is not loaded could answer its
        // fault code and hide the missing one.
        ASSERT_TRUE(c.plugIn && c.plugIn->IsLoaded());
        EXPECT_EQ(c.plugIn->Help(nullptr), c.missing) << c.plugIn->GetKind();
    }
    EXPECT_EQ(Manager().GetArchive(0)->CreateArchive(nullptr, nullptr), -7);
    EXPECT_EQ(Manager().GetCamera(0)->ShowPlugInDialog(nullptr), -2);
    int index = -1;
    // The whole camera name has to match: "TestCam 1" is found at index 0, while "TestCam" alone
    // finds nothing.
    EXPECT_EQ(Manager().FindCameraPlugIn("TestCam 1", &index), Manager().GetCamera(0));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Manager().FindCameraPlugIn("TestCam", &index), nullptr);
    // The extension is compared without regard to case, and a path without one is no archive.
    EXPECT_EQ(Manager().FindArchivePlugInForPath(L"/a/b.TZA"), Manager().GetArchive(0));
    EXPECT_FALSE(Manager().IsArchiveExtension(L"/a/b"));

    // Disabled plug-ins answer the kind's fault code, never the missing one.
    struct Fault {
        PlugIn* plugIn;
        int32_t code;
    } faults[] = {
        {Manager().GetDecoder(0), -14}, {Manager().GetEncoder(0), -12}, {Manager().GetArchive(0), -12},
        {Manager().GetCamera(0), -7},   {Manager().GetPane(0), -6},     {Manager().GetCommandExtension(0), -14},
    };
    for (const auto& f : faults) {
        f.plugIn->SetEnabled(false);
        EXPECT_EQ(f.plugIn->Help(nullptr), f.code) << f.plugIn->GetKind();
    }
    PlugInCounts counts = Manager().GetPlugInCounts();
    // Disabled plug-ins still count. Five files give six plug-ins, because ID_Test.apl holds a
    // decoder and an encoder.
    EXPECT_EQ(counts.decoders + counts.encoders + counts.archives + counts.cameras + counts.panes + counts.commands, 6);
}

TEST_F(PlugInTest, AnUnloadedPlugInIsLoadedByItsFirstCall) {
    Install("decoder", "ID_Lazy.apl");
    // Scanning only lists the files and loads none, which leaves the load to the first call below.
    Manager().ScanFolders();
    IE_PlugIn* e = Manager().GetEncoder(0);
    ASSERT_FALSE(e->IsLoaded());
    int32_t count = 1, formats[1] = {};
    EXPECT_EQ(e->GetValidPixelFormats(0, nullptr, &count, formats), 0);
    EXPECT_EQ(formats[0], 24);
    EXPECT_TRUE(e->IsLoaded());
    e->Unload();
    EXPECT_FALSE(e->IsLoaded());
    EXPECT_EQ(e->GetModuleHandle(), nullptr);
}

// Only a scan comes first, so the four threads meet at the first load. It must happen once, and no
// call may fail while another thread is loading.
TEST_F(PlugInTest, ThreadsShareTheFirstLoadAndTheLookUps) {
    Install("decoder", "ID_Shared.apl");
    Manager().ScanFolders();
    IE_PlugIn* e = Manager().GetEncoder(0);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                int32_t count = 1, formats[1] = {};
                if (e->GetValidPixelFormats(0, nullptr, &count, formats) != 0 || formats[0] != 24) ++failures;
                // A miss counts as a failure only if the decoder reports itself loaded right
                // afterwards; look-ups made while the load is still under way may come back empty.
                if (Manager().GetFormatByExtension(L"tst") != PI_FORMAT_ID('T', 'S', 'T', 0) &&
                    Manager().GetDecoder(0)->IsLoaded())
                    ++failures;
            }
        });
    // All threads must have ended before the results are read, and before the locals they capture
    // by reference go away.
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    // 4 threads with 200 calls each make 800, and the single load adds 2. A second load would push
    // the count higher.
    EXPECT_EQ(e->CallCount(), 802u) << "one load (Init and GetPlugInInfo), then every call";
}

TEST_F(PlugInTest, EightBitEntriesGetConvertedCopiesAndTheLoadFilterSkipsFiles) {
    Install("decoder", "ID_Narrow.apl");
    Install("pane", "PX_Skipped.apl");
    // Returning false skips a file. The filter is given the bare file name, without its folder.
    Manager().SetLoadFilter([](const wchar_t* name) { return std::wstring(name) != L"PX_Skipped.apl"; });
    Manager().LoadPlugIns();
    // The skipped file is still listed as a pane plug-in; it just is not loaded.
    EXPECT_FALSE(Manager().GetPane(0)->IsLoaded());
    IE_PlugIn* e = Manager().GetEncoder(0);
    ASSERT_TRUE(e->IsLoaded());
    // Through a worker, then in the program, where the plug-in's record of the path can be read.
    EXPECT_EQ(e->SetMetadataList(L"/tmp/\u00e9t\u00e9 \u65e5.jpg", 7, nullptr, nullptr), 7);
    // A worker would keep the recorded path in its own memory. With the call made in this process,
    // the export below reads the copy that the call left here.
    Manager().SetHandleExceptions(false);
    EXPECT_EQ(e->SetMetadataList(L"/tmp/\u00e9t\u00e9 \u65e5.jpg", 7, nullptr, nullptr), 7);
    using Fn = const char* (*)();
    // The wide path arrives as UTF-8: U+00E9 becomes C3 A9 and U+65E5 becomes E6 97 A5.
    EXPECT_STREQ(reinterpret_cast<Fn>(e->GetProcAddress("TP_LastPath"))(), "/tmp/\xc3\xa9t\xc3\xa9 \xe6\x97\xa5.jpg");
    Manager().SetLoadFilter(nullptr);
}

TEST_F(PlugInTest, AFileThatFailsToLoadIsNotTriedOnEveryCall) {
    // Exports IDP_Init but is not loadable once damaged past its headers: its first kilobyte
    // keeps the ELF and program headers, and the segments they describe end beyond it, however
    // the linker packed them (lld puts a small module's segments in its first page).
    const fs::path path = Install("ctor", "ID_Broken.apl");
    // The scan has to see the intact file to list it as a decoder; it is cut only afterwards, so
    // the damage first shows at the load.
    Manager().ScanFolders();
    fs::resize_file(path, 1024);
    ID_PlugIn* d = Manager().GetDecoder(0);
    EXPECT_EQ(d->EnsureLoaded(), -14);
    // The second call answers the same code, and the count of 0 below shows that nothing in the
    // plug-in ever ran.
    EXPECT_EQ(d->CloseImage(nullptr), -14);
    EXPECT_FALSE(d->IsLoaded());
    EXPECT_EQ(d->CallCount(), 0u);
    EXPECT_EQ(Manager().LoadPlugInByName(L"ID_Broken.apl"), -1);
}

// Opens are counted on the watched thread only.
TEST_F(PlugInTest, DecoderOpensAreCountedOnTheWatchedThreadOnly) {
    Install("decoder", "ID_Test.apl");
    Manager().LoadPlugIns();
    IDP_SourceDescriptorW source = Source(L"/x/a.tst", "TST data");
    // Closes what it opened, so each run counts as one open and leaves no image behind.
    auto openOnce = [&] {
        IDP_Handle handle = nullptr;
        if (ID_PlugIn* d = Manager().FindAndOpenDecoder(&source, nullptr, &handle, true)) d->CloseImage(handle);
    };
    WatchDecoderOpensOn(std::this_thread::get_id());
    std::thread worker(openOnce);
    // The worker's open is finished before the count is read, so the 0 cannot come from reading
    // too early.
    worker.join();
    EXPECT_EQ(DecoderOpensOnWatchedThread(), 0) << "a worker's open";
    openOnce();
    openOnce();
    EXPECT_EQ(DecoderOpensOnWatchedThread(), 2);
    // An empty thread id matches no running thread. Changing the watch also starts the count
    // again: the 2 from before is gone, and the next open adds nothing.
    WatchDecoderOpensOn({});
    openOnce();
    EXPECT_EQ(DecoderOpensOnWatchedThread(), 0);
}

}  // namespace
}  // namespace GateTests_cpp
