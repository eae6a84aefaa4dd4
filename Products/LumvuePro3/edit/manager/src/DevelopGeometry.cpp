/*
 * Turns a source picture into the two renditions develop mode shows: the main one under the
 * settings' geometry, and an unprocessed one made from that transformed result. A picture is first
 * brought to a pixel format develop accepts, then goes through TransformMain, with
 * MakeUnprocessedTabImage following for RAW pictures. No state is kept here: everything comes from
 * the context and the arguments, so the same functions serve the manager's thread and the geometry
 * thread. Steps that change nothing hand back the same image object, and callers compare handles
 * to notice it.
 */
#include "EditManager/DevelopGeometry.h"

#include <array>

#include "DevelopProcessor/DevelopProcessor.h"
#include "ImageLib/BitDepth.h"
#include "ImageLib/PixelFormat.h"

namespace {

constexpr std::array<int, 4> kDevelopFormats = {PF_RGB48, PF_RGB24, PF_GRAY16, PF_GRAY8};

bool HasIdentityRamp(const CDIB& image) {
    if (image.GetNumColors() != 256 || !image.GetPalette()) return false;
    const RGBQUAD* palette = image.GetPalette();
    for (int i = 0; i < 256; ++i)
        if (palette[i].rgbRed != i || palette[i].rgbGreen != i || palette[i].rgbBlue != i) return false;
    return true;
}

// The run state of a geometry run: the manager's RAW state for a RAW working image only.
CDevelopRunState RunStateFor(const DevelopGeometryContext& context) {
    CDevelopRunState state = context.rawWorkingImage ? context.runState : CDevelopRunState();
    // Not the geometry tab's own mode, which leaves the crop to its overlay: the whole transform.
    state.mode = 0;
    state.quality = 2;
    return state;
}

}  // namespace

// Replaces the caller's handle only on success; on 0 it still holds the picture it came with.
int NormalizeForDevelop(CDIBPtr& image) {
    if (image.IsNull()) return 0;
    const int format = image->GetPixelFormat();
    const int nearest = ChooseNearestFormat(format, kDevelopFormats.data(), int(kDevelopFormats.size()));
    // The colour table matters only for an 8-bit picture headed for PF_GRAY8. If its entry 0 is
    // white, index 0 must become 255, so it is converted even when its format already matches.
    const bool greyRamp = nearest != PF_GRAY8 || image->GetBitCount() != 8 || HasIdentityRamp(*image);
    if (nearest == format && greyRamp) return 1;
    std::array<RGBQUAD, 256> ramp{};
    for (int i = 0; i < 256; ++i) ramp[size_t(i)] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    CDIBPtr converted;
    if (nearest != PF_GRAY8) {
        converted = ConvertDIBFormat(image, nearest);
    } else {
        // Through the colours the table gives, so that the picture keeps its look, not its indices.
        const CDIBPtr rgb = image->GetBitCount() <= 8 ? ConvertDIBFormat(image, PF_RGB24) : image;
        if (!rgb.IsNull()) converted = ConvertDIBFormat(rgb, PF_GRAY8, nullptr, nullptr, ramp.data(), 256);
    }
    if (converted.IsNull()) return 0;
    image = converted;
    return 1;
}

int TransformMain(const DevelopGeometryContext& context, const CDevelopParams& params, const CDIBPtr& source,
                  CDIBPtr& main) {
    if (source.IsNull()) return 0;
    const CDevelopRunState state = RunStateFor(context);
    // Without geometry to apply, main becomes the source object itself, not a copy, so renaming or
    // changing it would touch the source.
    if (!CDevelopProcessor::NeedsGeometry(params, state)) return main = source, 1;
    CDevelopProcessor processor;
    processor.SetRunState(state);
    const CDIBPtr transformed = processor.ApplyGeometry(source, params);
    if (transformed.IsNull()) return 0;
    main = transformed;
    return 1;
}

CDIBPtr MakeUnprocessedTabImage(const DevelopGeometryContext& context, const CDIBPtr& source) {
    if (source.IsNull() || !context.rawWorkingImage) return source;
    CDevelopProcessor processor;
    processor.SetRunState(RunStateFor(context));
    CDIBPtr developed = processor.RunBasic(source, CDevelopParams());
    if (developed.IsNull()) return {};
    if (developed->Is16BitPerChannel() && developed->GetPixelFormat() == PF_RGB48)
        developed = ConvertImage48To24(developed);
    if (!developed.IsNull()) developed->SetName(L"DevelopMode.DIBForUnprocessedTab");
    return developed;
}

int TransformBoth(const DevelopGeometryContext& context, const CDevelopParams& params, const CDIBPtr& source,
                  CDIBPtr& main, CDIBPtr& unprocessed) {
    CDIBPtr transformed;
    if (!TransformMain(context, params, source, transformed)) return 0;
    // Starting from the transformed picture gives both renditions the same crop and size.
    CDIBPtr plain = context.rawImage ? MakeUnprocessedTabImage(context, transformed) : transformed;
    if (!plain.IsNull() && plain->GetPixelFormat() == PF_RGB48) plain = ConvertImage48To24(plain);
    if (plain.IsNull()) return 0;
    // An image the transform left as it was keeps its own name: it is still the source.
    if (!(transformed == source)) transformed->SetName(L"DevelopMode.MainTransformed");
    // For an ordinary 24-bit picture both renditions are one object, and a second name would
    // overwrite the main one's.
    if (!(plain == source) && !(plain == transformed)) plain->SetName(L"DevelopMode.UnprocessedTransformed");
    // Assigned last, so a failed run leaves both outputs untouched.
    main = transformed, unprocessed = plain;
    return 1;
}

// Computes the size without touching pixels, under the same run state as TransformMain, since
// GetDevelopedImage compares it with the working image to decide whether a full transform is
// needed.
SIZE DevelopOutputSize(const DevelopGeometryContext& context, const CDevelopParams& params, SIZE size) {
    return CDevelopProcessor::GetOutputSize(int(size.cx), int(size.cy), 0, params, RunStateFor(context));
}
