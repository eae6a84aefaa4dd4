// libFuzzer target for the rich-text markup: a style sheet, a zero byte, then the text. Every
// size stays within the clamp and the style stack never holds more records than tags were read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Controls/richtext/RichTextMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring input(data, data + size);
    const size_t split = input.find(L'\0');
    CRichTextMarkup markup;
    if (split != std::wstring::npos) {
        markup.SetStyleSheet(std::wstring_view(input).substr(0, split));
        input.erase(0, split + 1);
    }
    markup.SetDisabled(size % 2 == 1, RGB(128, 128, 128));
    const RichSizeMetrics metrics{8, 16, 96};
    const std::wstring text = markup.Prepare(input);
    RichStyleState state;
    state.hoverLink = 0;
    RichToken token;
    size_t tags = 0;
    for (size_t pos = 0; NextRichToken(text, pos, token);) {
        if (!token.name.empty())
            ++tags;
        markup.ApplyTag(token, state, metrics);
        const RichTextStyle& s = state.current;
        if (state.stack.size() > tags || std::abs(s.size) > kMaxRichSize || std::abs(s.cellPadding) > kMaxRichSize ||
            std::abs(s.cellSpacing) > kMaxRichSize || std::abs(s.borderWidth) > kMaxRichSize)
            std::abort();
    }
    return 0;
}
