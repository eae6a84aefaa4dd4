/*
 * Decides whether a border stage's stored mask can serve another run, by comparing the settings it
 * was built from with the current ones. Store passes the image and the shared settings to Keep,
 * then records those its own stage depends on; Matches tests both groups, and Invalidate drops the
 * image so that nothing matches until the next Store.
 */
#include "EditEngines/BorderStageCache.h"

BorderSourceKey BorderSourceKey::Of(SIZE source, const CBorderParams& params) {
    BorderSourceKey key;
    key.width = source.cx;
    key.height = source.cy;
    key.referenceWidth = params.referenceWidth;
    key.referenceHeight = params.referenceHeight;
    // The mask image enters the key only when it is in use, so swapping an unused one still
    // matches.
    if (params.maskFromFile == 1)
        key.maskImage = params.maskImage;
    return key;
}

// Mask images compare by object, not by pixels: an equal mask in another object counts as a
// different source.
bool BorderSourceKey::operator==(const BorderSourceKey& other) const {
    return width == other.width && height == other.height && referenceWidth == other.referenceWidth &&
           referenceHeight == other.referenceHeight && maskImage.Get() == other.maskImage.Get();
}

void CBorderStageCache::Invalidate() {
    m_image.Release();
    m_maskPath = L"garbage";
    m_source = {};
}

void CBorderStageCache::Keep(const CDIBPtr& image, const CBorderParams& params, SIZE source) {
    m_image = image;
    m_maskPath = params.maskPath;
    m_maskFromFile = params.maskFromFile;
    m_source = BorderSourceKey::Of(source, params);
}

bool CBorderStageCache::SameSource(const CBorderParams& params, SIZE source) const {
    // The null test comes first, so after Invalidate no settings can match, whatever the other
    // fields hold.
    return !m_image.IsNull() && m_maskFromFile == params.maskFromFile &&
           m_source == BorderSourceKey::Of(source, params);
}

bool CBorderStageCache::SamePath(const CBorderParams& params) const {
    // Without a file mask the path has no effect on the result, so a differing one is ignored.
    return params.maskFromFile != 1 || m_maskPath == params.maskPath;
}

void CDropShadowCache::Invalidate() {
    CBorderStageCache::Invalidate();
    m_shadowSoftness = m_edgeSoftness = -1;
}

int CDropShadowCache::Matches(const CBorderParams& params, SIZE source) const {
    return SameSource(params, source) && SamePath(params) && m_shadowSoftness == params.shadowSoftness &&
           m_edgeSoftness == params.edgeSoftness;
}

void CDropShadowCache::Store(const CDIBPtr& image, const CBorderParams& params, SIZE source) {
    Keep(image, params, source);
    m_shadowSoftness = params.shadowSoftness;
    m_edgeSoftness = params.edgeSoftness;
}

void CEdgeCache::Invalidate() {
    CBorderStageCache::Invalidate();
    m_edgeSoftness = -1;
    m_edgeStyle = 0;
}

int CEdgeCache::Matches(const CBorderParams& params, SIZE source) const {
    // The style counts because style 2 leaves the edge mask at picture size, while the others pad
    // it by the softness.
    return SameSource(params, source) && SamePath(params) && m_edgeSoftness == params.edgeSoftness &&
           m_edgeStyle == params.edgeStyle;
}

void CEdgeCache::Store(const CDIBPtr& image, const CBorderParams& params, SIZE source) {
    Keep(image, params, source);
    m_edgeSoftness = params.edgeSoftness;
    m_edgeStyle = params.edgeStyle;
}

void CBevelBlurredEdgeCache::Invalidate() {
    CBorderStageCache::Invalidate();
    m_bevelWidth = -1;
    for (int& margin : m_margins) margin = -1;
    m_edgeStyle = 0;
}

// This blur is made at output size, so moving the picture by a margin makes it stale. Raw settings
// are compared: top margins of 1000 and 1200 both clamp to 1000, yet do not match.
int CBevelBlurredEdgeCache::Matches(const CBorderParams& params, SIZE source) const {
    return SameSource(params, source) && SamePath(params) && m_bevelWidth == params.bevelWidth &&
           m_margins[0] == params.marginTop && m_margins[1] == params.marginBottom &&
           m_margins[2] == params.marginLeft && m_margins[3] == params.marginRight &&
           m_edgeStyle == params.edgeStyle;
}

void CBevelBlurredEdgeCache::Store(const CDIBPtr& image, const CBorderParams& params, SIZE source) {
    Keep(image, params, source);
    m_bevelWidth = params.bevelWidth;
    m_margins[0] = params.marginTop;
    m_margins[1] = params.marginBottom;
    m_margins[2] = params.marginLeft;
    m_margins[3] = params.marginRight;
    m_edgeStyle = params.edgeStyle;
}
