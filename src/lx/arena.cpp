// Regions carved into blocks, and the heap blocks that share their header.
#include "lx/arena.h"

#include <malloc.h>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <utility>

#include "lx/secure_wipe.h"

namespace lx {

namespace {

// Regions are aligned to and sized in huge pages, which the kernel is asked to use for them: a
// read of a large file then takes a few page faults instead of one per 4 KiB.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kAlign = 8;

using arena_detail::BlockHeader;
static_assert(sizeof(BlockHeader) == kAlign);

// The arena's hold on its region, far above any count of blocks, so that blocks released while
// the arena still carves cannot bring the count to zero (their own holds are added at its end).
constexpr std::uint64_t kArenaHold = std::uint64_t{1} << 62;

// A region larger than the header can address is not reserved; its blocks come from the heap.
constexpr std::size_t kMaxRegion = std::size_t{std::numeric_limits<std::uint32_t>::max()};

constexpr std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

} // namespace

constinit thread_local Arena* arena_detail::current = nullptr;

struct Arena::Region {
  std::atomic<std::uint64_t> holds{kArenaHold};
  std::size_t size = 0; // bytes reserved, this header included
};

namespace {

constexpr std::size_t kRegionHeader = RoundUp(sizeof(Arena::Region), kAlign);

// The region released last, kept for the next arena that fits in it: a file read again (a reload,
// a merge) then writes into pages it already has instead of faulting in and clearing new ones, as
// it did when its blocks came from the heap. Every block in it was zeroed when released.
struct CachedRegion {
  void* memory = nullptr;
  std::size_t size = 0;
};
std::mutex gCacheMutex;
CachedRegion gCached;

void FreeMemory(CachedRegion region) {
  if (!region.memory) return;
  ASAN_UNPOISON_MEMORY_REGION(region.memory, region.size);
  std::free(region.memory);
}

void FreeRegion(Arena::Region* region) {
  CachedRegion released{region, region->size};
  region->~Region();
  ASAN_POISON_MEMORY_REGION(released.memory, released.size);
  // The kernel may take the pages back whenever it needs them; until then they are reused as
  // they are.
  ::madvise(released.memory, released.size, MADV_FREE);
  {
    std::lock_guard lock(gCacheMutex);
    std::swap(released, gCached);
  }
  FreeMemory(released);
}

// Memory for a region of at least that many bytes, aligned to a huge page; none when it cannot be
// had.
CachedRegion TakeRegion(std::size_t size) {
  CachedRegion cached;
  {
    std::lock_guard lock(gCacheMutex);
    if (gCached.size >= size) std::swap(cached, gCached);
  }
  if (cached.memory) {
    ASAN_UNPOISON_MEMORY_REGION(cached.memory, cached.size);
    return cached;
  }
  void* memory = nullptr;
  if (::posix_memalign(&memory, kHugePage, size) != 0) return {};
  // Advice only: without huge pages, or where they are off, the region works as it is.
  ::madvise(memory, size, MADV_HUGEPAGE);
  // Texts and passphrases have no place in a core file.
  ::madvise(memory, size, MADV_DONTDUMP);
  return {memory, size};
}

void Release(Arena::Region* region, std::uint64_t holds) {
  if (region->holds.fetch_sub(holds, std::memory_order_acq_rel) == holds) FreeRegion(region);
}

} // namespace

Arena::Arena(std::size_t bytes) {
  if (bytes == 0 || bytes > kMaxRegion - kRegionHeader - kHugePage) return;
  const CachedRegion memory = TakeRegion(RoundUp(kRegionHeader + bytes, kHugePage));
  if (!memory.memory) return;
  region_ = new (memory.memory) Region;
  region_->size = memory.size;
  cursor_ = static_cast<char*>(memory.memory) + kRegionHeader;
  limit_ = static_cast<char*>(memory.memory) + memory.size;
  // What has not been carved is no block: a stray access to it is reported under ASan.
  ASAN_POISON_MEMORY_REGION(cursor_, memory.size - kRegionHeader);
}

Arena::~Arena() {
  if (arena_detail::current == this) arena_detail::current = nullptr;
  if (region_) Release(region_, kArenaHold - carved_);
}

std::size_t Arena::Used() const {
  return region_ ? static_cast<std::size_t>(cursor_ - reinterpret_cast<char*>(region_)) : 0;
}

void* arena_detail::HeapAllocate(std::size_t bytes) {
  if (bytes > std::numeric_limits<std::size_t>::max() - sizeof(BlockHeader)) throw std::bad_alloc();
  auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes));
  if (!header) throw std::bad_alloc();
  header->region = 0;
  header->size = 0;
  return header + 1;
}

void ArenaFree(void* block) noexcept {
  if (!block) return;
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  if (header->region == 0) {
    SecureWipe(block, ::malloc_usable_size(header) - sizeof(BlockHeader));
    std::free(header);
    return;
  }
  SecureWipe(block, header->size);
  auto* region = reinterpret_cast<Arena::Region*>(reinterpret_cast<char*>(header) -
                                                  std::size_t{header->region} * kAlign);
  ASAN_POISON_MEMORY_REGION(header, sizeof(BlockHeader) + header->size);
  Release(region, 1);
}

} // namespace lx
