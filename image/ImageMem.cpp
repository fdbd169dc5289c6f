#include "image/ImageMem.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "image/Image.h"

namespace {

// Blocks from this size on are pictures of megapixels.
constexpr qint64 kLargeBlock = qint64(8) << 20;

// A picture's block is filled once, row by row, right after it is made: in
// large pages its first writes fault a few hundred times instead of once
// per 4 KiB, which on a decoded photo is a good part of the decode. Only a
// hint; where the system has no such pages nothing changes.
void PreferLargePages(uchar* data, qint64 size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0 || size < kLargeBlock) return;
  const auto from = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(page) - 1) & ~std::uintptr_t(page - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(size)) & ~std::uintptr_t(page - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  Q_UNUSED(data);
  Q_UNUSED(size);
#endif
}

std::atomic<qint64> liveBytes{0};
std::atomic<qint64> peakBytes{0};
std::atomic<qint64> budgetBytes{0};

// Counts the bytes in, false (nothing counted) when they would pass the
// budget.
bool Reserve(qint64 bytes) {
  const qint64 budget = budgetBytes.load(std::memory_order_relaxed);
  const qint64 now = liveBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  if (budget > 0 && now > budget) {
    liveBytes.fetch_sub(bytes, std::memory_order_relaxed);
    return false;
  }
  qint64 peak = peakBytes.load(std::memory_order_relaxed);
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
  return true;
}

}  // namespace

qint64 HeapMem::LiveBytes() { return liveBytes.load(std::memory_order_relaxed); }
qint64 HeapMem::PeakBytes() { return peakBytes.load(std::memory_order_relaxed); }
void HeapMem::ResetPeak() { peakBytes.store(LiveBytes(), std::memory_order_relaxed); }
void HeapMem::SetBudget(qint64 bytes) { budgetBytes.store(qMax<qint64>(0, bytes), std::memory_order_relaxed); }
qint64 HeapMem::Budget() { return budgetBytes.load(std::memory_order_relaxed); }

HeapMem::HeapMem(qint64 size, bool cleared) : cleared(cleared) {
  dataRef = &data;
  if (size != 0) Alloc(size);
}

HeapMem::~HeapMem() { Free(); }

bool HeapMem::Alloc(qint64 wanted) {
  Free();
  failed = 0;
  // calloc: the provider hands out zero-filled blocks, and the zeros of a
  // large fresh block then cost nothing until the pages are touched. A small
  // block is zeroed byte by byte, which a block about to be overwritten
  // whole does without.
  if (wanted > 0 && quint64(wanted) <= quint64(SIZE_MAX) && Reserve(wanted)) {
    data = static_cast<uchar*>(cleared ? std::calloc(size_t(wanted), 1) : std::malloc(size_t(wanted)));
    if (!data) liveBytes.fetch_sub(wanted, std::memory_order_relaxed);
  }
  if (wanted < 0 || (wanted > 0 && !data)) {
    failed = 1;
    size = 0;
    return false;
  }
  size = wanted;
  PreferLargePages(data, size);
  return true;
}

bool HeapMem::Free() {
  if (!data) return true;
  while (lockCount > 0) Unlock();
  std::free(data);
  liveBytes.fetch_sub(size, std::memory_order_relaxed);
  data = nullptr;
  size = 0;
  return true;
}

uchar* HeapMem::Lock() {
  if (data) ++lockCount;
  return data;
}

bool HeapMem::Unlock() {
  if (lockCount > 0) --lockCount;
  return true;
}

template <class Mem>
BaseMem* cImageMemProviderImageRAM<Mem>::Allocate(const ImgGeometry& geometry) {
  BaseMem* block = new Mem(geometry.BlockSize());
  block->Lock();
  return block;
}

template <class Mem>
BaseMem* cImageMemProviderImageRAM<Mem>::AllocateUncleared(const ImgGeometry& geometry) {
  BaseMem* block = new Mem(geometry.BlockSize(), false);
  block->Lock();
  return block;
}

template class cImageMemProviderImageRAM<HeapMem>;

namespace {
cImageMemProviderImageRAM<HeapMem> theProvider;
}  // namespace

cImageMemProvider* gImageMemProvider = &theProvider;
