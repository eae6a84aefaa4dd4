// The application's image handle, in which the whole-image operations hand back their results.
#pragma once

#include "ImageLib/DIB.h"

class CImagePtr {
public:
    CImagePtr() = default;
    // Takes the raw image over; null gives an empty handle.
    explicit CImagePtr(CDIB* image) : m_image(image) {}
    CImagePtr(const CDIBPtr& image) : m_image(image) {}

    CImagePtr& operator=(const CDIBPtr& image) {
        m_image = image;
        return *this;
    }
    void Release() { m_image.Release(); }

    bool IsNull() const { return m_image.IsNull(); }
    const CDIBPtr& GetDIB() const { return m_image; }
    operator const CDIBPtr&() const { return m_image; }
    CDIB* operator->() const { return m_image.Get(); }

private:
    CDIBPtr m_image;
};
