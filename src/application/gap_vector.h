#pragma once
// A sequence with a movable gap: indexing is constant time, and inserting or erasing costs
// the distance from the previous insertion or erasure. Appending, deleting the same place
// again and again, and deleting near where one last deleted are therefore constant time.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace zuli::application {

template <typename T>
class GapVector {
  public:
    std::size_t size() const { return buffer_.size() - gapSize(); }
    bool empty() const { return size() == 0; }

    T& operator[](std::size_t i) { return buffer_[physical(i)]; }
    const T& operator[](std::size_t i) const { return buffer_[physical(i)]; }

    void insert(std::size_t i, T value) {
        if (gapSize() == 0) grow();
        moveGapTo(i);
        buffer_[gapBegin_++] = std::move(value);
    }
    void push_back(T value) { insert(size(), std::move(value)); }
    // Room for n elements in all, so that growing to n moves nothing more.
    void reserve(std::size_t n) {
        if (n <= buffer_.size()) return;
        moveGapTo(size());  // the gap at the end, where the room goes
        buffer_.resize(n);
        gapEnd_ = buffer_.size();
    }

    // The elements become these, without copying them.
    void assign(std::vector<T> values) {
        buffer_ = std::move(values);
        gapBegin_ = gapEnd_ = buffer_.size();
    }

    void erase(std::size_t i) {
        moveGapTo(i);
        buffer_[gapEnd_++] = T{};  // release what the element held
    }

    void clear() {
        buffer_.clear();
        gapBegin_ = gapEnd_ = 0;
    }

  private:
    std::size_t gapSize() const { return gapEnd_ - gapBegin_; }
    std::size_t physical(std::size_t i) const { return i < gapBegin_ ? i : i + gapSize(); }

    void moveGapTo(std::size_t i) {
        if (gapSize() == 0) {  // nothing to shift; moving onto itself would empty the elements
            gapBegin_ = gapEnd_ = i;
            return;
        }
        if (i < gapBegin_) {
            const std::size_t n = gapBegin_ - i;
            std::move_backward(buffer_.begin() + static_cast<std::ptrdiff_t>(i),
                               buffer_.begin() + static_cast<std::ptrdiff_t>(gapBegin_),
                               buffer_.begin() + static_cast<std::ptrdiff_t>(gapEnd_));
            gapBegin_ -= n;
            gapEnd_ -= n;
        } else if (i > gapBegin_) {
            const std::size_t n = i - gapBegin_;
            std::move(buffer_.begin() + static_cast<std::ptrdiff_t>(gapEnd_),
                      buffer_.begin() + static_cast<std::ptrdiff_t>(gapEnd_ + n),
                      buffer_.begin() + static_cast<std::ptrdiff_t>(gapBegin_));
            gapBegin_ += n;
            gapEnd_ += n;
        }
    }

    void grow() {
        const std::size_t oldSize = buffer_.size();
        const std::size_t extra = std::max<std::size_t>(8, oldSize);
        const std::size_t tail = oldSize - gapEnd_;
        buffer_.resize(oldSize + extra);
        // Shift the part after the gap to the new end.
        std::move_backward(buffer_.begin() + static_cast<std::ptrdiff_t>(gapEnd_),
                           buffer_.begin() + static_cast<std::ptrdiff_t>(oldSize), buffer_.end());
        gapEnd_ = buffer_.size() - tail;
    }

    std::vector<T> buffer_;
    std::size_t gapBegin_ = 0;
    std::size_t gapEnd_ = 0;
};

}  // namespace zuli::application
