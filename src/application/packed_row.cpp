#include "application/packed_row.h"

#include <cstring>
#include <new>
#include <stdexcept>

namespace zuli::application {

namespace {

char* allocate(std::size_t bytes) { return static_cast<char*>(::operator new(bytes)); }

}  // namespace

template <typename Texts>
void PackedRow::build(const Texts& texts, std::size_t n) {
    if (n == 0) return;
    if (n > 0xFFFF) throw std::length_error("a row of more than 65535 cells");
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i) total += std::string_view(texts[i]).size();
    // Two-byte ends for every row a file can hold; four for longer texts typed or pasted.
    const std::size_t w = total <= 0xFFFF ? 2 : 4;
    char* b = allocate(kHeader + n * w + total);
    const auto count = static_cast<std::uint16_t>(n);
    std::memcpy(b, &count, 2);
    b[2] = static_cast<char>(w);
    b[3] = 0;
    char* ends = b + kHeader;
    char* out = ends + n * w;
    std::size_t end = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view t(texts[i]);
        if (!t.empty()) std::memcpy(out + end, t.data(), t.size());
        end += t.size();
        if (w == 2) {
            const auto e = static_cast<std::uint16_t>(end);
            std::memcpy(ends + 2 * i, &e, 2);
        } else {
            const auto e = static_cast<std::uint32_t>(end);
            std::memcpy(ends + 4 * i, &e, 4);
        }
    }
    block_ = b;
}

PackedRow::PackedRow(std::size_t n, std::string_view text) {
    const std::vector<std::string_view> texts(n, text);
    build(texts, n);
}

PackedRow::PackedRow(std::initializer_list<std::string_view> cells) {
    build(std::span<const std::string_view>(cells.begin(), cells.size()), cells.size());
}

PackedRow::PackedRow(std::span<const std::string> cells) { build(cells, cells.size()); }

PackedRow::PackedRow(std::span<const std::string_view> cells) { build(cells, cells.size()); }

PackedRow::PackedRow(const PackedRow& other) {
    if (!other.block_) return;
    const std::size_t n = other.bytes();
    block_ = allocate(n);
    std::memcpy(block_, other.block_, n);
}

PackedRow& PackedRow::operator=(const PackedRow& other) {
    if (this != &other) *this = PackedRow(other);
    return *this;
}

PackedRow& PackedRow::operator=(PackedRow&& other) noexcept {
    if (this != &other) {
        ::operator delete(block_);
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

PackedRow::~PackedRow() { ::operator delete(block_); }

std::size_t PackedRow::count() const {
    std::uint16_t n;
    std::memcpy(&n, block_, 2);
    return n;
}

std::size_t PackedRow::endOf(std::size_t i) const {
    const char* at = block_ + kHeader + i * width();
    if (width() == 2) {
        std::uint16_t e;
        std::memcpy(&e, at, 2);
        return e;
    }
    std::uint32_t e;
    std::memcpy(&e, at, 4);
    return e;
}

std::size_t PackedRow::bytes() const {
    const std::size_t n = count();
    return kHeader + n * width() + endOf(n - 1);
}

std::string_view PackedRow::operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : endOf(i - 1);
    return {texts() + begin, endOf(i) - begin};
}

bool PackedRow::blank() const { return !block_ || endOf(count() - 1) == 0; }

std::vector<std::string> PackedRow::cells() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (const std::string_view c : *this) out.emplace_back(c);
    return out;
}

void PackedRow::set(std::size_t i, std::string_view text) {
    std::vector<std::string_view> texts(begin(), end());
    texts.at(i) = text;
    PackedRow next(texts);  // before this block goes: the text may lie in it
    *this = std::move(next);
}

void PackedRow::resize(std::size_t n) {
    if (n == size()) return;
    std::vector<std::string_view> texts(begin(), end());
    texts.resize(n);
    PackedRow next(texts);
    *this = std::move(next);
}

bool PackedRow::operator==(const PackedRow& other) const {
    if (!block_ || !other.block_) return block_ == other.block_;
    const std::size_t n = bytes();
    return n == other.bytes() && std::memcmp(block_, other.block_, n) == 0;
}

}  // namespace zuli::application
