// Reading outside bytes (files, plug-in records, the clipboard, the network) through one
// bounds-checked cursor. Every read either succeeds whole or fails and leaves the
// cursor where it was, so a parser can never read past the end of its input; a parser
// checks `ok()` or the result of each read, never a hand-made length test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace win {

enum class ByteOrder { Little, Big };

// Unchecked decoders for a buffer whose length the caller has already proven.
inline uint16_t Load16(const uint8_t* p, ByteOrder order) {
    return order == ByteOrder::Little ? static_cast<uint16_t>(p[0] | (p[1] << 8))
                                      : static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline uint32_t Load32(const uint8_t* p, ByteOrder order) {
    return order == ByteOrder::Little
               ? (uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24))
               : ((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]});
}
inline uint64_t Load64(const uint8_t* p, ByteOrder order) {
    const uint64_t a = Load32(p, order), b = Load32(p + 4, order);
    return order == ByteOrder::Little ? (a | (b << 32)) : ((a << 32) | b);
}
inline void Store16(uint8_t* p, uint16_t v, ByteOrder order) {
    if (order == ByteOrder::Little) {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
    } else {
        p[0] = static_cast<uint8_t>(v >> 8);
        p[1] = static_cast<uint8_t>(v);
    }
}
inline void Store32(uint8_t* p, uint32_t v, ByteOrder order) {
    for (int i = 0; i < 4; ++i) {
        const int shift = order == ByteOrder::Little ? 8 * i : 8 * (3 - i);
        p[i] = static_cast<uint8_t>(v >> shift);
    }
}

class ByteCursor {
public:
    ByteCursor() = default;
    explicit ByteCursor(std::span<const uint8_t> bytes, ByteOrder order = ByteOrder::Little)
        : bytes_(bytes), order_(order) {}
    ByteCursor(const void* data, size_t size, ByteOrder order = ByteOrder::Little)
        : bytes_(static_cast<const uint8_t*>(data), size), order_(order) {}

    size_t size() const { return bytes_.size(); }
    size_t position() const { return pos_; }
    size_t remaining() const { return bytes_.size() - pos_; }
    bool empty() const { return remaining() == 0; }
    // False once any read or seek has failed; later reads keep failing.
    bool ok() const { return ok_; }
    ByteOrder order() const { return order_; }
    void setOrder(ByteOrder order) { order_ = order; }

    bool has(size_t count) const { return ok_ && count <= remaining(); }
    bool seek(uint64_t offset) {
        if (!ok_ || offset > bytes_.size()) return fail();
        pos_ = static_cast<size_t>(offset);
        return true;
    }
    bool skip(uint64_t count) {
        if (!ok_ || count > remaining()) return fail();
        pos_ += static_cast<size_t>(count);
        return true;
    }

    std::optional<uint8_t> u8() {
        if (!has(1)) return failed<uint8_t>();
        return bytes_[pos_++];
    }
    std::optional<uint16_t> u16() { return take<uint16_t>(2, [this](const uint8_t* p) { return Load16(p, order_); }); }
    std::optional<uint32_t> u32() { return take<uint32_t>(4, [this](const uint8_t* p) { return Load32(p, order_); }); }
    std::optional<uint64_t> u64() { return take<uint64_t>(8, [this](const uint8_t* p) { return Load64(p, order_); }); }
    std::optional<int16_t> i16() { auto v = u16(); return v ? std::optional<int16_t>(static_cast<int16_t>(*v)) : std::nullopt; }
    std::optional<int32_t> i32() { auto v = u32(); return v ? std::optional<int32_t>(static_cast<int32_t>(*v)) : std::nullopt; }

    // The next `count` bytes as a view, advancing past them.
    std::optional<std::span<const uint8_t>> bytes(uint64_t count) {
        if (!ok_ || count > remaining()) return failed<std::span<const uint8_t>>();
        auto view = bytes_.subspan(pos_, static_cast<size_t>(count));
        pos_ += static_cast<size_t>(count);
        return view;
    }
    bool copy(void* out, uint64_t count) {
        auto view = bytes(count);
        if (!view) return false;
        if (count) std::memcpy(out, view->data(), view->size());
        return true;
    }
    // A cursor over `count` bytes at `offset` of the same buffer, in the same byte order;
    // failed (and this cursor marked failed) when the range does not fit.
    ByteCursor sub(uint64_t offset, uint64_t count) {
        if (!ok_ || offset > bytes_.size() || count > bytes_.size() - offset) {
            fail();
            ByteCursor bad;
            bad.ok_ = false;
            return bad;
        }
        return ByteCursor(bytes_.subspan(static_cast<size_t>(offset), static_cast<size_t>(count)), order_);
    }

private:
    bool fail() {
        ok_ = false;
        return false;
    }
    template <class T>
    std::optional<T> failed() {
        ok_ = false;
        return std::nullopt;
    }
    template <class T, class Decode>
    std::optional<T> take(size_t count, Decode decode) {
        if (!has(count)) return failed<T>();
        const T value = decode(bytes_.data() + pos_);
        pos_ += count;
        return value;
    }

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    ByteOrder order_ = ByteOrder::Little;
    bool ok_ = true;
};

}  // namespace win
