// The items a category tree shows besides categories: group heads, ratings, the special sets,
// saved searches, clickable text and the metadata fields and values of the auto-category
// section. Each carries its kind, its image index and its text.
#pragma once

#include <cstdint>
#include <string>

#include "Foundation/ResourceModule.h"

class CCategoryTreeBaseItem {
public:
    enum Kind : int32_t {
        kHead = 0,
        kRating = 1,
        kImageWell = 2,
        kEmbedPending = 3,
        kUncategorized = 4,
        kTagged = 5,
        kFieldGroup = 6,  // the configurable or the full field set
        kMetadataField = 7,
        kMetadataValue = 8,
        kSavedSearch = 9,
        kClickableText = 10,
    };

    CCategoryTreeBaseItem(int32_t kind, std::wstring text, int32_t image)
        : m_kind(kind), m_image(image), m_text(std::move(text)) {}
    CCategoryTreeBaseItem(int32_t kind, UINT textID, int32_t image)
        : CCategoryTreeBaseItem(kind, LoadResourceString(nullptr, textID), image) {}
    virtual ~CCategoryTreeBaseItem() = default;

    virtual int32_t GetImage() const { return m_image; }
    virtual std::wstring GetText() const { return m_text; }
    void SetImage(int32_t image) { m_image = image; }
    int32_t GetKind() const { return m_kind; }

private:
    int32_t m_kind;
    int32_t m_image;
    std::wstring m_text;
};

class CCategoryTreeHeadItem : public CCategoryTreeBaseItem {
public:
    CCategoryTreeHeadItem(UINT textID, int32_t image) : CCategoryTreeBaseItem(kHead, textID, image) {}
};

// Rating 1 to 5 (strings 1392 to 1396), or 0 for files without a rating (string 1397).
class CCategoryTreeRatingItem : public CCategoryTreeBaseItem {
public:
    static constexpr UINT kFirstTextID = 1392, kNoRatingTextID = 1397;
    CCategoryTreeRatingItem(int32_t rating, int32_t image)
        : CCategoryTreeBaseItem(kRating, rating >= 1 && rating <= 5 ? kFirstTextID + UINT(rating - 1) : kNoRatingTextID,
                                image),
          m_rating(rating >= 1 && rating <= 5 ? rating : 0) {}
    int32_t GetRating() const { return m_rating; }

private:
    int32_t m_rating;
};

class CCategoryTreeImageWellItem : public CCategoryTreeBaseItem {
public:
    explicit CCategoryTreeImageWellItem(int32_t image) : CCategoryTreeBaseItem(kImageWell, UINT(1398), image) {}
};

class CCategoryTreeEmbedPendingItem : public CCategoryTreeBaseItem {
public:
    explicit CCategoryTreeEmbedPendingItem(int32_t image) : CCategoryTreeBaseItem(kEmbedPending, UINT(21702), image) {}
};

class CCategoryTreeUncategorizedItem : public CCategoryTreeBaseItem {
public:
    explicit CCategoryTreeUncategorizedItem(int32_t image) : CCategoryTreeBaseItem(kUncategorized, UINT(1399), image) {}
};

class CCategoryTreeTaggedItem : public CCategoryTreeBaseItem {
public:
    explicit CCategoryTreeTaggedItem(int32_t image) : CCategoryTreeBaseItem(kTagged, UINT(155), image) {}
};

// Sends its command to its target when clicked; the target stays opaque here.
class CCategoryTreeClickableTextItem : public CCategoryTreeBaseItem {
public:
    CCategoryTreeClickableTextItem(UINT textID, int32_t command, void* target, int32_t image)
        : CCategoryTreeBaseItem(kClickableText, textID, image), m_command(command), m_target(target) {}
    int32_t GetCommand() const { return m_command; }
    void* GetTarget() const { return m_target; }

private:
    int32_t m_command;
    void* m_target;
};

// A special item of the kind its creator chose.
class CCategoryTreeSpecialItem : public CCategoryTreeBaseItem {
public:
    CCategoryTreeSpecialItem(int32_t kind, UINT textID, int32_t image) : CCategoryTreeBaseItem(kind, textID, image) {}
};
