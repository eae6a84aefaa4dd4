// The acquire connection's requests, in its order, against the scripted source.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Twain/Containers.h"
#include "Twain/ScriptedSource.h"
#include "TwainFixture.h"

namespace TwainProtocolTest_cpp {
namespace {

using namespace twain;
using twaintest::App;
using twaintest::kSourceEvent;

// Copies the whole block, GlobalSize bytes, so the result outlives the unlock and the next use of
// the same block.
std::vector<uint8_t> Bytes(TW_HANDLE block) {
    const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
    std::vector<uint8_t> out(p, p + GlobalSize(block));
    GlobalUnlock(block);
    return out;
}

// A small image whose every byte differs from its neighbours.
ScannedImage Pattern(TW_INT32 width, TW_INT32 height, TW_INT16 samples, TW_INT16 bits, TW_INT16 type) {
    ScannedImage image;
    image.width = width;
    image.height = height;
    image.samplesPerPixel = samples;
    image.bitsPerSample = bits;
    image.pixelType = type;
    image.resolution = 150;
    image.rowBytes = uint32_t(ScannedImage::RowBytesFor(uint64_t(width), uint64_t(samples * bits)));
    image.rows.resize(size_t(image.rowBytes) * size_t(height));
    // The values run 3, 10, 17 and so on modulo 256. As 7 is odd, a value returns only after 256
    // bytes, and the images here are smaller than that, so a row that is shifted, skipped or
    // repeated cannot compare equal by chance.
    for (size_t i = 0; i < image.rows.size(); ++i) image.rows[i] = uint8_t(i * 7 + 3);
    return image;
}

// Plays the application: app sends the requests and the scripted source answers them. A script has
// to be installed before the source is opened. Closing is left to TearDown, which also runs when
// an ASSERT ends a test early.
class Protocol : public ::testing::Test {
protected:
    // With the SANE sources off the scripted one is the whole list, which is why a GETNEXT
    // straight after GETFIRST can expect TWRC_ENDOFLIST.
    void SetUp() override { UseSaneSources(false); }
    void TearDown() override {
        // Closed first, while the scripted source is still installed to answer the closing
        // requests.
        app.CloseAll();
        RemoveScriptedSource();
        UseSaneSources(true);
    }
    void Install(SourceScript script) { InstallScriptedSource(std::move(script)); }
    void OpenScripted() {
        ASSERT_EQ(app.OpenManager(), TWRC_SUCCESS);
        ASSERT_EQ(app.OpenSource(kScriptedSourceName), TWRC_SUCCESS);
    }
    // The request goes out without a container; on success the source has filled in its type and
    // handle, and the block is freed here once read. With any other code, out keeps what it had.
    TW_UINT16 Get(TW_UINT16 cap, Container& out) {
        TW_CAPABILITY request{cap, TWON_DONTCARE16, nullptr};
        const TW_UINT16 rc = app.Source(DG_CONTROL, DAT_CAPABILITY, MSG_GET, &request);
        if (rc == TWRC_SUCCESS) {
            EXPECT_TRUE(ReadContainer(request.ConType, request.hContainer, out));
            GlobalFree(request.hContainer);
        }
        return rc;
    }
    // The block is allocated and freed here whatever the answer, because on a SET it stays the
    // application's.
    TW_UINT16 Set(TW_UINT16 cap, const Container& container) {
        TW_CAPABILITY request{cap, container.conType, AllocContainer(container)};
        const TW_UINT16 rc = app.Source(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &request);
        GlobalFree(request.hContainer);
        return rc;
    }
    App app;
};

// Every request of a scan by native transfer, in the connection's order, with its code.
TEST_F(Protocol, ConnectionOrderGivesTheCodes) {
    SourceScript script;
    script.images.push_back({Pattern(5, 3, 3, 8, TWPT_RGB), 0});
    Install(script);
    TW_IDENTITY listed{};
    TW_HANDLE dib = nullptr;
    TW_IMAGEINFO info{};
    TW_PENDINGXFERS pending{};
    std::vector<TW_UINT16> messages;
    struct Step {
        const char* what;
        std::function<TW_UINT16()> call;
        TW_UINT16 code;
    };
    // Building the table calls nothing: the lambdas capture by reference and run in the loop
    // below. Order matters, as steps rely on the state left by earlier ones, and OPENDS opens the
    // identity that GETFIRST stored in listed.
    const Step steps[] = {
        {"OPENDSM", [&] { return app.OpenManager(); }, TWRC_SUCCESS},
        {"GETFIRST", [&] { return app.Manager(DAT_IDENTITY, MSG_GETFIRST, &listed); }, TWRC_SUCCESS},
        {"GETNEXT at the end", [&] { return app.Manager(DAT_IDENTITY, MSG_GETNEXT, &app.source); }, TWRC_ENDOFLIST},
        {"OPENDS", [&] { app.source = listed; return app.Manager(DAT_IDENTITY, MSG_OPENDS, &app.source); }, TWRC_SUCCESS},
        {"GET XFERCOUNT", [&] { Container c; return Get(CAP_XFERCOUNT, c); }, TWRC_SUCCESS},
        {"SET XFERCOUNT -1", [&] { return Set(CAP_XFERCOUNT, OneValue(TWTY_INT16, 0xFFFFFFFF)); }, TWRC_SUCCESS},
        {"GET XFERMECH", [&] { Container c; return Get(ICAP_XFERMECH, c); }, TWRC_SUCCESS},
        {"SET XFERMECH native", [&] { return Set(ICAP_XFERMECH, Enumeration(TWTY_UINT16, {0, 2})); }, TWRC_SUCCESS},
        {"SET PIXELTYPE grey, not offered", [&] { return Set(ICAP_PIXELTYPE, OneValue(TWTY_UINT16, TWPT_GRAY)); },
         TWRC_FAILURE},
        {"ENABLEDS", [&] { return app.Enable(true); }, TWRC_SUCCESS},
        {"PROCESSEVENT of another window message", [&] { return app.Event(kSourceEvent + 1, 1).first; },
         TWRC_NOTDSEVENT},
        {"PROCESSEVENT of XFERREADY",
         [&] {
             // Pump gives a list of messages, not a code. Exactly one MSG_XFERREADY counts as
             // TWRC_DSEVENT; an empty list, another message or a second one becomes TWRC_FAILURE
             // and fails the step.
             messages = app.Pump();
             return messages == std::vector<TW_UINT16>{MSG_XFERREADY} ? TWRC_DSEVENT : TWRC_FAILURE;
         },
         TWRC_DSEVENT},
        {"SET in state 6", [&] { return Set(ICAP_XFERMECH, OneValue(TWTY_UINT16, 0)); }, TWRC_FAILURE},
        {"IMAGEINFO", [&] { return app.Source(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info); }, TWRC_SUCCESS},
        {"IMAGENATIVEXFER", [&] { return app.Source(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib); }, TWRC_XFERDONE},
        {"DISABLEDS while transferring", [&] { return app.Disable(); }, TWRC_FAILURE},
        {"ENDXFER", [&] { return app.Source(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending); }, TWRC_SUCCESS},
        {"IMAGEINFO after the last image", [&] { return app.Source(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info); },
         TWRC_FAILURE},
        {"CLOSEDSM with a source open", [&] { return app.Manager(DAT_PARENT, MSG_CLOSEDSM, &app.parent); },
         TWRC_FAILURE},
        {"DISABLEDS", [&] { return app.Disable(); }, TWRC_SUCCESS},
        {"CLOSEDS", [&] { return app.Manager(DAT_IDENTITY, MSG_CLOSEDS, &app.source); }, TWRC_SUCCESS},
        {"a source request after CLOSEDS", [&] { return app.Disable(); }, TWRC_FAILURE},
        {"CLOSEDSM", [&] { return app.Manager(DAT_PARENT, MSG_CLOSEDSM, &app.parent); }, TWRC_SUCCESS},
        {"GETFIRST after CLOSEDSM", [&] { return app.Manager(DAT_IDENTITY, MSG_GETFIRST, &listed); }, TWRC_FAILURE},
    };
    for (const Step& step : steps) EXPECT_EQ(step.call(), step.code) << step.what;
    // These checks run after the refused requests in the table, so they also show that the failed
    // GETFIRST left listed filled and the failed IMAGEINFO left info filled.
    EXPECT_STREQ(listed.ProductName, kScriptedSourceName);
    EXPECT_NE(app.self.Id, 0u);
    EXPECT_EQ(twaintest::Val(info.ImageWidth), 5);
    EXPECT_EQ(twaintest::Val(info.ImageLength), 3);
    EXPECT_EQ(twaintest::Val(info.BitsPerPixel), 24);
    EXPECT_EQ(twaintest::Val(info.PixelType), TWPT_RGB);
    EXPECT_EQ(twaintest::Val(pending.Count), 0);
    ASSERT_NE(dib, nullptr);
    GlobalFree(dib);
}

// A fault at a step answers its code, and the source stays in the state before the step.
TEST_F(Protocol, FaultsLeaveTheStateBefore) {
    struct Case {
        const char* what;
        // A Step here is a group, a data argument type and a message, the key under which a script
        // holds its faults; the struct of the same name in the test above is local to that test.
        Step step;
        TW_UINT16 code;
    };
    const Case cases[] = {
        {"ENABLEDS", {DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS}, TWRC_FAILURE},
        {"IMAGEINFO", {DG_IMAGE, DAT_IMAGEINFO, MSG_GET}, TWRC_FAILURE},
        {"IMAGENATIVEXFER", {DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET}, TWRC_CANCEL},
        {"SETUPMEMXFER", {DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET}, TWRC_FAILURE},
        {"IMAGEMEMXFER", {DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET}, TWRC_FAILURE},
        {"ENDXFER", {DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER}, TWRC_FAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SourceScript script;
        script.images.push_back({Pattern(4, 2, 1, 8, TWPT_GRAY), 0});
        script.faults[c.step] = c.code;
        Install(script);
        OpenScripted();
        const TW_UINT16 enabled = app.Enable(false);
        // This fault strikes inside Enable, so the source never becomes ready and there is no
        // transfer to try. The refused Disable is the proof that it was not enabled.
        if (c.step.msg == MSG_ENABLEDS) {
            EXPECT_EQ(enabled, c.code);
            EXPECT_EQ(app.Disable(), TWRC_FAILURE);  // still state 4
            TW_STATUS status{};
            // The status is read after that Disable, so the condition code describes a request out
            // of sequence, not the scripted fault.
            EXPECT_EQ(app.Source(DG_CONTROL, DAT_STATUS, MSG_GET, &status), TWRC_SUCCESS);
            EXPECT_EQ(twaintest::Val(status.ConditionCode), TWCC_SEQERROR);
        } else {
            ASSERT_EQ(app.Pump(), std::vector<TW_UINT16>{MSG_XFERREADY});
            TW_UINT8 buffer[64] = {};
            TW_IMAGEINFO info{};
            TW_SETUPMEMXFER setup{};
            TW_IMAGEMEMXFER xfer{};
            xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, sizeof buffer, buffer};
            TW_HANDLE dib = nullptr;
            TW_PENDINGXFERS pending{};
            // The data pointer must match the data argument type, because the request carries it
            // untyped. ENDXFER is the case left for the last branch.
            const TW_UINT16 got = app.Source(c.step.group, c.step.dat, c.step.msg,
                                             c.step.dat == DAT_IMAGEINFO        ? TW_MEMREF(&info)
                                             : c.step.dat == DAT_IMAGENATIVEXFER ? TW_MEMREF(&dib)
                                             : c.step.dat == DAT_SETUPMEMXFER    ? TW_MEMREF(&setup)
                                             : c.step.dat == DAT_IMAGEMEMXFER    ? TW_MEMREF(&xfer)
                                                                                 : TW_MEMREF(&pending));
            EXPECT_EQ(got, c.code);
            // Matters for the cancelled native transfer, which must not hand over a block. In the
            // other cases dib was never passed.
            EXPECT_EQ(dib, nullptr);
            // Still state 6: the image is there to be transferred.
            if (c.step.dat != DAT_IMAGEINFO) {
                EXPECT_EQ(app.Source(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
            }
        }
        app.CloseAll();
    }
}

// A refused MSG_OPENDS must leave the manager in state 3, open without a source, so the
// application can try again without a new MSG_OPENDSM. The second attempt succeeds because
// Install({}) replaces the script with one that has no faults.
TEST_F(Protocol, RefusedOpeningKeepsTheManagerOpen) {
    SourceScript script;
    script.faults[{DG_CONTROL, DAT_IDENTITY, MSG_OPENDS}] = TWRC_FAILURE;
    Install(script);
    ASSERT_EQ(app.OpenManager(), TWRC_SUCCESS);
    EXPECT_EQ(app.OpenSource(kScriptedSourceName), TWRC_FAILURE);
    EXPECT_EQ(ManagerState(), 3);
    Install({});
    EXPECT_EQ(app.OpenSource(kScriptedSourceName), TWRC_SUCCESS);
}

// The connection's negotiation against the source's containers.
TEST_F(Protocol, NegotiationEdgeCases) {
    SourceScript script;
    script.containers[ICAP_PIXELTYPE] = Enumeration(TWTY_UINT16, {TWPT_RGB});
    script.containers[ICAP_XFERMECH] = OneValue(TWTY_UINT16, TWSX_MEMORY);
    script.getCodes[ICAP_BITORDER] = TWRC_13;
    script.setCodes[ICAP_COMPRESSION] = TWRC_CHECKSTATUS;
    Install(script);
    OpenScripted();

    Container pixel, mech, order, compression;
    ASSERT_EQ(Get(ICAP_PIXELTYPE, pixel), TWRC_SUCCESS);
    EXPECT_EQ(pixel, Enumeration(TWTY_UINT16, {TWPT_RGB}));
    // The one-item enumeration the connection sends back for an RGB-only source.
    EXPECT_EQ(Set(ICAP_PIXELTYPE, Enumeration(TWTY_UINT16, {TWPT_RGB}, 0, 0)), TWRC_SUCCESS);
    const std::vector<uint8_t> sent = {0x04, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x00};
    // The log keeps the block as the source received it, so this checks the packed layout byte by
    // byte, which comparing two decoded containers would not.
    EXPECT_EQ(ScriptedLog().setContainers[ICAP_PIXELTYPE], sent);

    ASSERT_EQ(Get(ICAP_XFERMECH, mech), TWRC_SUCCESS);
    EXPECT_EQ(mech.conType, TWON_ONEVALUE);
    EXPECT_EQ(mech.items, std::vector<TW_UINT32>{TWSX_MEMORY});
    EXPECT_EQ(ScriptedLog().setContainers.count(ICAP_XFERMECH), 0u);

    EXPECT_EQ(Get(ICAP_BITORDER, order), TWRC_13);
    Container offered;
    ASSERT_EQ(Get(ICAP_COMPRESSION, offered), TWRC_SUCCESS);
    EXPECT_EQ(Set(ICAP_COMPRESSION, Enumeration(TWTY_UINT16, {TWCP_NONE})), TWRC_CHECKSTATUS);
}

// Memory transfers put each row at the stride the source reports, in buffers of whole rows.
TEST_F(Protocol, MemoryTransferRows) {
    struct Case {
        const char* what;
        ScannedImage image;
        uint32_t stride;  // 0: the row on 4 bytes
        uint32_t buffer;
        uint32_t expectStride;
    };
    // Worked sizes: 5 RGB pixels take 15 bytes, padded to 16, so 64 bytes hold at most 4 of the 7
    // rows. At a stride of 20, 45 bytes hold 2 rows and 5 bytes stay unused. 3 grey pixels of 16
    // bits take 6 bytes, padded to 8, one row a buffer. 13 pixels of 1 bit take 2 bytes, padded to
    // 4, and all 4 rows fit at once.
    const Case cases[] = {
        {"RGB 5 wide, aligned rows", Pattern(5, 7, 3, 8, TWPT_RGB), 0, 64, 16},
        {"RGB 5 wide, a wider stride", Pattern(5, 7, 3, 8, TWPT_RGB), 20, 45, 20},
        {"grey 16 bits, 3 wide", Pattern(3, 5, 1, 16, TWPT_GRAY), 0, 8, 8},
        {"black and white, 13 wide", Pattern(13, 4, 1, 1, TWPT_BW), 0, 1000, 4},
        {"RGB 16 bits, one row a buffer", Pattern(2, 3, 3, 16, TWPT_RGB), 0, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SourceScript script;
        script.images.push_back({c.image, 0});
        script.memoryStride = c.stride;
        script.memory.Preferred = c.buffer;
        Install(script);
        OpenScripted();
        ASSERT_EQ(app.Enable(false), TWRC_SUCCESS);
        ASSERT_EQ(app.Pump(), std::vector<TW_UINT16>{MSG_XFERREADY});
        TW_SETUPMEMXFER setup{};
        ASSERT_EQ(app.Source(DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup), TWRC_SUCCESS);
        ASSERT_EQ(twaintest::Val(setup.Preferred), c.buffer);
        TW_HANDLE block = GlobalAlloc(GHND, setup.Preferred);
        std::vector<uint8_t> got;
        TW_UINT32 rows = 0;
        TW_UINT16 rc = TWRC_SUCCESS;
        // TWRC_SUCCESS means more rows follow and TWRC_XFERDONE comes with the last ones, so the
        // loop ends only after the body has counted them. The limit of 100 calls stops a source
        // that never finishes.
        for (int calls = 0; rc == TWRC_SUCCESS && calls < 100; ++calls) {
            TW_IMAGEMEMXFER xfer{};
            xfer.Memory = {TWMF_APPOWNS | TWMF_HANDLE, setup.Preferred, block};
            rc = app.Source(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer);
            if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE) break;
            EXPECT_EQ(twaintest::Val(xfer.BytesPerRow), c.expectStride);
            // Here rows still holds the count from earlier buffers, which is the index of this
            // buffer's first row; it is advanced only at the end of the body.
            EXPECT_EQ(twaintest::Val(xfer.YOffset), rows);
            EXPECT_EQ(twaintest::Val(xfer.Columns), TW_UINT32(c.image.width));
            EXPECT_LE(twaintest::Val(xfer.BytesWritten), setup.Preferred);
            EXPECT_EQ(twaintest::Val(xfer.BytesWritten), xfer.Rows * xfer.BytesPerRow);
            const std::vector<uint8_t> bytes = Bytes(block);
            // Takes rowBytes from each stride and drops the padding, since image.rows holds its
            // rows without that padding.
            for (TW_UINT32 r = 0; r < xfer.Rows; ++r)
                got.insert(got.end(), bytes.begin() + r * xfer.BytesPerRow,
                           bytes.begin() + r * xfer.BytesPerRow + c.image.rowBytes);
            rows += xfer.Rows;
        }
        EXPECT_EQ(rc, TWRC_XFERDONE);
        EXPECT_EQ(rows, TW_UINT32(c.image.height));
        EXPECT_EQ(got, c.image.rows);
        // A buffer shorter than one row is refused, not overrun.
        GlobalFree(block);
        app.CloseAll();
    }
}

TEST_F(Protocol, BufferShorterThanARowIsRefused) {
    SourceScript script;
    // 10 RGB pixels take 30 bytes, padded to a stride of 32. The 31 bytes offered below would hold
    // the pixels but not the stride, so this is the largest buffer that must be refused.
    script.images.push_back({Pattern(10, 2, 3, 8, TWPT_RGB), 0});
    Install(script);
    OpenScripted();
    ASSERT_EQ(app.Enable(false), TWRC_SUCCESS);
    ASSERT_EQ(app.Pump(), std::vector<TW_UINT16>{MSG_XFERREADY});
    uint8_t buffer[40] = {};
    // Index 31 is the first byte past the offered length. The marker there shows whether the
    // source wrote beyond it.
    buffer[31] = 0xAA;
    TW_IMAGEMEMXFER xfer{};
    xfer.Memory = {TWMF_APPOWNS | TWMF_POINTER, 31, buffer};
    EXPECT_EQ(app.Source(DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &xfer), TWRC_FAILURE);
    EXPECT_EQ(buffer[31], 0xAA);
}

// Pending counts after each image: 0xFFFF and 1 ask for the next, 0 ends the transfers.
TEST_F(Protocol, PendingCounts) {
    SourceScript script;
    // The widths 2, 3 and 4 tell the images apart, so the loop can check that each ENDXFER moved
    // on to the next one.
    script.images = {{Pattern(2, 2, 1, 8, TWPT_GRAY), 0xFFFF},
                     {Pattern(3, 2, 1, 8, TWPT_GRAY), 1},
                     {Pattern(4, 2, 1, 8, TWPT_GRAY), 0}};
    Install(script);
    OpenScripted();
    ASSERT_EQ(app.Enable(false), TWRC_SUCCESS);
    ASSERT_EQ(app.Pump(), std::vector<TW_UINT16>{MSG_XFERREADY});
    const TW_UINT16 counts[] = {0xFFFF, 1, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TW_IMAGEINFO info{};
        ASSERT_EQ(app.Source(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
        EXPECT_EQ(twaintest::Val(info.ImageWidth), 2 + i);
        TW_HANDLE dib = nullptr;
        ASSERT_EQ(app.Source(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE);
        GlobalFree(dib);
        TW_PENDINGXFERS pending{};
        ASSERT_EQ(app.Source(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
        EXPECT_EQ(twaintest::Val(pending.Count), counts[i]);
    }
    EXPECT_EQ(app.Disable(), TWRC_SUCCESS);
}

// The source's own events are answered once; everything else belongs to the application.
TEST_F(Protocol, ProcessEventKeepsOtherMessages) {
    SourceScript script;
    // Without an XFERREADY on enabling, the close request is the only event posted, hence the
    // single token below.
    script.readyOnEnable = false;
    Install(script);
    OpenScripted();
    ASSERT_EQ(app.Enable(true), TWRC_SUCCESS);
    OpenScriptedSource()->PostEvent(MSG_CLOSEDSREQ);
    const std::vector<uint32_t> tokens = twaintest::Posted::Get().Take();
    ASSERT_EQ(tokens.size(), 1u);
    // The event type and the token must both match. The two mismatches come first because they
    // must not use up the waiting event: the third call still gets MSG_CLOSEDSREQ, and the fourth
    // finds it already answered.
    EXPECT_EQ(app.Event(kSourceEvent, tokens[0] + 1000), (std::pair<TW_UINT16, TW_UINT16>{TWRC_NOTDSEVENT, MSG_NULL}));
    EXPECT_EQ(app.Event(kSourceEvent + 1, tokens[0]), (std::pair<TW_UINT16, TW_UINT16>{TWRC_NOTDSEVENT, MSG_NULL}));
    EXPECT_EQ(app.Event(kSourceEvent, tokens[0]), (std::pair<TW_UINT16, TW_UINT16>{TWRC_DSEVENT, MSG_CLOSEDSREQ}));
    EXPECT_EQ(app.Event(kSourceEvent, tokens[0]), (std::pair<TW_UINT16, TW_UINT16>{TWRC_NOTDSEVENT, MSG_NULL}));
    TW_EVENT none{nullptr, 0};
    EXPECT_EQ(app.Source(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &none), TWRC_NOTDSEVENT);
}

// A manager loaded by path needs both the library and its entry; the linked one is always there.
TEST(ManagerLoading, LibraryAndEntryOrNothing) {
    EXPECT_EQ(LinkedEntry(), &DSM_Entry);
    struct Case {
        const char* what;
        const char* path;
    };
    // Three ways to fail: the file is absent, it loads but lacks the entry, or it exists and is no
    // library. Load returns an object each time, and the null entry is the sign of failure.
    const Case cases[] = {
        {"no such library", "/nonexistent/lumvue-twain-manager.so"},
        {"a library without DSM_Entry", "libm.so.6"},
        {"not a library", "/etc/hostname"},
    };
    for (const Case& c : cases) {
        LoadedManager loaded = LoadedManager::Load(c.path);
        EXPECT_EQ(loaded.Entry(), nullptr) << c.what;
    }
}

}  // namespace
}  // namespace TwainProtocolTest_cpp
