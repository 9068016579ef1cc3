#pragma once
// The cells of a list row in one block: a count, where each cell ends, the texts one after the
// other. A list of many rows costs one block and a pointer a row instead of a string a cell; a
// row without cells is a null pointer. Rows are compared by their cells, byte for byte. The
// rows a file brings are cut from large slabs (Slabs), each slab freed with its last row, so
// that reading and dropping a long list costs no allocation a row.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zuli::application {

class PackedRow {
  public:
    // Rows made one after the other, from slabs shared by them (none is ever copied into a
    // slab). One maker is used by one thread; the rows it made may go on any thread.
    class Slabs {
      public:
        Slabs() = default;
        ~Slabs();
        Slabs(const Slabs&) = delete;
        Slabs& operator=(const Slabs&) = delete;
        PackedRow make(std::span<const std::string> cells);

      private:
        friend class PackedRow;
        char* take(std::size_t bytes, std::uint32_t& offset);
        char* slab_ = nullptr;
        std::size_t used_ = 0, size_ = 0;
    };

    PackedRow() = default;
    // n empty cells, or n cells of the text.
    explicit PackedRow(std::size_t n, std::string_view text = {});
    PackedRow(std::initializer_list<std::string_view> cells);
    explicit PackedRow(std::span<const std::string> cells);
    explicit PackedRow(std::span<const std::string_view> cells);
    // The form rows are made in by hand.
    PackedRow(const std::vector<std::string>& cells)  // NOLINT(google-explicit-constructor)
        : PackedRow(std::span<const std::string>(cells)) {}
    PackedRow(const PackedRow& other);
    PackedRow(PackedRow&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    PackedRow& operator=(const PackedRow& other);
    PackedRow& operator=(PackedRow&& other) noexcept;
    ~PackedRow();

    std::size_t size() const { return block_ ? count() : 0; }
    bool empty() const { return block_ == nullptr; }
    std::string_view operator[](std::size_t i) const;
    // True when every cell is empty (a row without cells too).
    bool blank() const;
    std::vector<std::string> cells() const;

    // The row with cell i (below size()) holding the text.
    void set(std::size_t i, std::string_view text);
    // n cells: the first ones kept, new ones empty.
    void resize(std::size_t n);

    bool operator==(const PackedRow& other) const;

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;
        const_iterator() = default;
        const_iterator(const PackedRow* row, std::size_t i) : row_(row), i_(i) {}
        std::string_view operator*() const { return (*row_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

      private:
        const PackedRow* row_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

  private:
    // The block: count (2 bytes), offsets' width (1 byte: 2 or 4), whether it lies in a slab
    // (1 byte), its distance from the slab's start (4 bytes), then the end of each cell's text
    // counted from the texts' start, then the texts.
    static constexpr std::size_t kHeader = 8;
    template <typename Texts>
    void build(const Texts& texts, std::size_t n, Slabs* slabs = nullptr);
    static void release(char* block);
    std::size_t count() const;
    std::size_t width() const { return static_cast<unsigned char>(block_[2]); }
    std::size_t endOf(std::size_t i) const;
    const char* texts() const { return block_ + kHeader + count() * width(); }
    std::size_t bytes() const;  // of the whole block

    char* block_ = nullptr;
};

}  // namespace zuli::application
