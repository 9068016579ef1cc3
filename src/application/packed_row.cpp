/*
 * Builds, reads, copies and frees rows that each live in one block of memory. The constructors
 * from texts and Slabs::make go through build, which measures the texts, takes memory from a slab
 * or the heap, and fills in header, ends and texts; set and resize build a new row and move it in.
 * The header tells release whether to delete the block or to give up its hold on a slab, whose
 * atomic count the maker and its rows share.
 */
#include "application/packed_row.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <stdexcept>

namespace zuli::application {

namespace {

char* allocate(std::size_t bytes) { return static_cast<char*>(::operator new(bytes)); }

// A slab's start: how many rows (and the maker, while it cuts from it) still hold it.
struct SlabHead {
    std::atomic<std::size_t> holders;
};
constexpr std::size_t kSlabHead = 16;
static_assert(sizeof(SlabHead) <= kSlabHead);
// Slabs grow from the first to the largest, so that a short list costs little.
constexpr std::size_t kFirstSlab = 4096, kLargestSlab = 32 * 1024;

void letGo(char* slab) {
    auto* head = reinterpret_cast<SlabHead*>(slab);
    // Whoever takes the count from 1 to 0 frees the slab; the acquire-release order makes the
    // other holders' use of it finish before that.
    if (head->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        head->~SlabHead();
        ::operator delete(slab);
    }
}

}  // namespace

PackedRow::Slabs::~Slabs() {
    if (slab_) letGo(slab_);
}

char* PackedRow::Slabs::take(std::size_t bytes, std::uint32_t& offset) {
    if (bytes > kLargestSlab / 8) return nullptr;  // a block of its own
    if (!slab_ || used_ + bytes > size_) {
        if (slab_) letGo(slab_);
        // From 4096 the sizes go to 8192, 16384 and 32768, then stay. The outer max leaves room
        // for a first row of 4096 bytes, which needs 4112 with the head.
        size_ = std::max(slab_ ? std::min(2 * size_, kLargestSlab) : kFirstSlab, kSlabHead + bytes);
        slab_ = allocate(size_);
        // The 1 is the maker's own hold: the count cannot reach zero while rows are still being
        // cut, so the increment below can be relaxed.
        new (slab_) SlabHead{1};
        used_ = kSlabHead;
    }
    reinterpret_cast<SlabHead*>(slab_)->holders.fetch_add(1, std::memory_order_relaxed);
    offset = static_cast<std::uint32_t>(used_);
    char* at = slab_ + used_;
    used_ += bytes;
    return at;
}

PackedRow PackedRow::Slabs::make(std::span<const std::string> cells) {
    PackedRow row;
    row.build(cells, cells.size(), this);
    return row;
}

void PackedRow::release(char* block) {
    if (!block) return;
    if (block[3] == 0) {
        ::operator delete(block);
        return;
    }
    std::uint32_t offset;
    std::memcpy(&offset, block + 4, 4);
    // The stored distance leads from the row back to the slab's start, where the count lies.
    letGo(block - offset);
}

template <typename Texts>
void PackedRow::build(const Texts& texts, std::size_t n, Slabs* slabs) {
    // No cells means no block, so a block that exists has at least one cell; bytes and blank rely
    // on this.
    if (n == 0) return;
    if (n > 0xFFFF) throw std::length_error("a row of more than 65535 cells");
    std::size_t total = 0;
    for (std::size_t i = 0; i < n; ++i) total += std::string_view(texts[i]).size();
    // Two-byte ends for every row a file can hold; four for longer texts typed or pasted.
    const std::size_t w = total <= 0xFFFF ? 2 : 4;
    // For the cells "ab", "" and "c" the total is 3 and w is 2: 8 + 3 * 2 + 3 = 17 bytes, with the
    // ends 2, 2 and 3.
    const std::size_t bytes = kHeader + n * w + total;
    std::uint32_t offset = 0;
    char* b = slabs ? slabs->take(bytes, offset) : nullptr;
    const bool inSlab = b != nullptr;
    if (!b) b = allocate(bytes);
    const auto count = static_cast<std::uint16_t>(n);
    std::memcpy(b, &count, 2);
    b[2] = static_cast<char>(w);
    b[3] = inSlab ? 1 : 0;
    std::memcpy(b + 4, &offset, 4);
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
    // Clears the slab flag and the distance, which may come from a slab row; otherwise release
    // would lower the count of a slab this block is not in.
    std::memset(block_ + 3, 0, 5);  // a block of its own
}

PackedRow& PackedRow::operator=(const PackedRow& other) {
    // The copy is made first, so a failed allocation leaves this row as it was.
    if (this != &other) *this = PackedRow(other);
    return *this;
}

PackedRow& PackedRow::operator=(PackedRow&& other) noexcept {
    if (this != &other) {
        release(block_);
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

PackedRow::~PackedRow() { release(block_); }

// Needs a block. Rows follow one another in a slab without padding, so numbers are copied out with
// memcpy instead of read through a typed pointer.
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

// Ends never fall from one cell to the next, so a last end of 0 means that no cell has text.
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
    // Where a block lies is no part of the row.
    const std::size_t n = bytes();
    // Three bytes cover count and width and stop before the slab flag. The width follows from the
    // total length, so equal rows have equal widths.
    return n == other.bytes() && std::memcmp(block_, other.block_, 3) == 0 &&
           std::memcmp(block_ + kHeader, other.block_ + kHeader, n - kHeader) == 0;
}

}  // namespace zuli::application
