// The border engine's stage caches: each keeps one stage's last image with the settings it was
// made from, so that a run whose settings did not touch a stage reuses it.
#pragma once

#include "ImageLib/DIB.h"
#include "ImageLib/EffectParams.h"

#include <string>

// What every stage's image also depends on besides its own settings: the source's size (the masks
// are built at it), the reference size (the radii scale with it) and, when the edge mask comes
// from a file, that mask image itself. A stage cached for a preview can thus never serve the full
// image, even when the caller leaves keep-state on between the two.
struct BorderSourceKey {
    int width = -1;
    int height = -1;
    int referenceWidth = -1;
    int referenceHeight = -1;
    CDIBPtr maskImage;  // held, so that no other image can take its address meanwhile

    static BorderSourceKey Of(SIZE source, const CBorderParams& params);
    bool operator==(const BorderSourceKey& other) const;
};

class CBorderStageCache {
public:
    virtual ~CBorderStageCache() = default;

    // Empties the image and sets the key to values no settings hold.
    virtual void Invalidate();
    // 1 only when an image is held and every key field equals the settings' (the edge path only
    // when the mask comes from a file, then exactly, case-sensitive).
    virtual int Matches(const CBorderParams& params, SIZE source) const = 0;

    // Called for every cache before a run computes any stage.
    void Refresh(const CBorderParams& params, SIZE source) {
        if (!Matches(params, source))
            Invalidate();
    }
    // A new reference to the held image (no pixel copy); empty when nothing is held.
    CDIBPtr GetImage() const { return m_image; }
    bool IsEmpty() const { return m_image.IsNull(); }

protected:
    // Keeps the image and the source key; the derived Store copies its own fields.
    void Keep(const CDIBPtr& image, const CBorderParams& params, SIZE source);
    bool SameSource(const CBorderParams& params, SIZE source) const;
    bool SamePath(const CBorderParams& params) const;

    CDIBPtr m_image;
    std::wstring m_maskPath = L"garbage";
    int m_maskFromFile = 0;  // kept by Invalidate
    BorderSourceKey m_source;
};

// The blurred, padded shadow mask.
class CDropShadowCache : public CBorderStageCache {
public:
    void Invalidate() override;
    int Matches(const CBorderParams& params, SIZE source) const override;
    void Store(const CDIBPtr& image, const CBorderParams& params, SIZE source);

private:
    int m_shadowSoftness = -1;
    int m_edgeSoftness = -1;
};

// The edge mask, padded by the edge softness unless the style is bevel.
class CEdgeCache : public CBorderStageCache {
public:
    void Invalidate() override;
    int Matches(const CBorderParams& params, SIZE source) const override;
    void Store(const CDIBPtr& image, const CBorderParams& params, SIZE source);

private:
    int m_edgeSoftness = -1;
    int m_edgeStyle = 0;
};

// The bevel's blurred image-area mask, and its interior mask.
class CBevelBlurredEdgeCache : public CBorderStageCache {
public:
    void Invalidate() override;
    int Matches(const CBorderParams& params, SIZE source) const override;
    void Store(const CDIBPtr& image, const CBorderParams& params, SIZE source);

private:
    int m_bevelWidth = -1;
    int m_margins[4] = {-1, -1, -1, -1};  // top, bottom, left, right
    int m_edgeStyle = 0;
};
