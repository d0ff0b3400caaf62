// Memory for the many small blocks one read of a file makes. While an ArenaScope is open on a
// thread, the texts (lx::AnsiString) and records that allocate through ArenaAllocate are carved one
// after another out of one region reserved for the read, in place of a heap allocation each; a
// region is given back when the last block carved from it is released. Every block, from a region
// or the heap, is zeroed when it is released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <sanitizer/asan_interface.h>

namespace lx {

class Arena;

namespace arena_detail {

// Before every block. `region` is the block's distance from its region's start in units of 8
// bytes; 0 for a heap block, since no block of a region starts at its beginning.
struct BlockHeader {
  std::uint32_t region;
  std::uint32_t size; // the block's bytes, for zeroing; heap blocks ask the heap instead
};

// The arena of this thread's innermost open scope.
extern constinit thread_local Arena* current;

// A heap block behind a header, for whatever no arena can carve.
void* HeapAllocate(std::size_t bytes);

} // namespace arena_detail

class Arena {
public:
  // Reserves room for about `bytes` of blocks. A reservation that cannot be had, or of 0 bytes,
  // leaves the arena without a region: its blocks then come from the heap.
  explicit Arena(std::size_t bytes);
  // Blocks carved from the region stay valid until each is released.
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // Bytes of the region carved so far (block headers included); 0 without a region.
  std::size_t Used() const;

  struct Region;

private:
  friend void* ArenaAllocate(std::size_t bytes);
  Region* region_ = nullptr;
  char* cursor_ = nullptr; // where the next block's header goes
  char* limit_ = nullptr;  // the end of the region
  // Blocks carved and not yet added to the region's count of holds (added once, on release).
  std::uint64_t carved_ = 0;
};

// Makes ArenaAllocate on this thread carve from the arena until the scope ends; scopes nest.
class ArenaScope {
public:
  explicit ArenaScope(Arena& arena) : previous_(arena_detail::current) {
    arena_detail::current = &arena;
  }
  ~ArenaScope() { arena_detail::current = previous_; }
  ArenaScope(const ArenaScope&) = delete;
  ArenaScope& operator=(const ArenaScope&) = delete;

private:
  Arena* previous_;
};

// A block of at least `bytes`, aligned for any object up to 8 bytes' alignment: from the arena of
// this thread's open scope while it has room, else from the heap. Throws std::bad_alloc. Inline,
// since a file's read carves a block for nearly every text.
inline void* ArenaAllocate(std::size_t bytes) {
  using arena_detail::BlockHeader;
  if (Arena* arena = arena_detail::current) {
    const auto room = static_cast<std::size_t>(arena->limit_ - arena->cursor_);
    if (bytes < room && (sizeof(BlockHeader) + bytes + 7) / 8 * 8 <= room) {
      const std::size_t need = (sizeof(BlockHeader) + bytes + 7) / 8 * 8;
      char* at = arena->cursor_;
      ASAN_UNPOISON_MEMORY_REGION(at, need);
      arena->cursor_ += need;
      ++arena->carved_;
      auto* header = reinterpret_cast<BlockHeader*>(at);
      header->region =
          static_cast<std::uint32_t>((at - reinterpret_cast<char*>(arena->region_)) / 8);
      header->size = static_cast<std::uint32_t>(need - sizeof(BlockHeader));
      return header + 1;
    }
  }
  return arena_detail::HeapAllocate(bytes);
}

// Zeroes the block and releases it. A null block is ignored.
void ArenaFree(void* block) noexcept;

// The standard allocator interface over ArenaAllocate. Stateless: any instance frees what another
// allocated, so containers move, swap and copy as with std::allocator.
template <class T> struct ArenaAllocator {
  static_assert(alignof(T) <= 8);
  using value_type = T;
  using is_always_equal = std::true_type;

  ArenaAllocator() noexcept = default;
  template <class U> ArenaAllocator(const ArenaAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return static_cast<T*>(ArenaAllocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t) noexcept { ArenaFree(p); }

  template <class U> bool operator==(const ArenaAllocator<U>&) const noexcept { return true; }
};

} // namespace lx
