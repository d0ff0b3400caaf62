// An allocator that keeps a copy of every block handed back to it, so that a test can see what a
// released buffer still held when it was freed, without reading freed memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// The blocks released through the allocators that share this record, oldest first.
struct ReleasedBlocks {
  std::vector<std::string> Blocks;
};

template <class T> class RecordingAllocator {
public:
  using value_type = T;

  explicit RecordingAllocator(ReleasedBlocks& released) : released_(&released) {}
  template <class U>
  RecordingAllocator(const RecordingAllocator<U>& other) : released_(other.released_) {}

  T* allocate(std::size_t n) { return std::allocator<T>{}.allocate(n); }
  void deallocate(T* p, std::size_t n) {
    // Copied while the block is still ours.
    released_->Blocks.emplace_back(reinterpret_cast<const char*>(p), n * sizeof(T));
    std::allocator<T>{}.deallocate(p, n);
  }

  template <class U> bool operator==(const RecordingAllocator<U>& other) const {
    return released_ == other.released_;
  }

private:
  template <class U> friend class RecordingAllocator;
  ReleasedBlocks* released_;
};

// A text whose buffers are recorded when released.
template <class Traits = std::char_traits<char>>
using RecordedString = std::basic_string<char, Traits, RecordingAllocator<char>>;

} // namespace testing_support
