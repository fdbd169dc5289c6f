#include "image/ImageMem.h"

#include <cstdlib>

#include "image/Image.h"

HeapMem::HeapMem(qint64 size) {
  dataRef = &data;
  if (size != 0) Alloc(size);
}

HeapMem::~HeapMem() { Free(); }

bool HeapMem::Alloc(qint64 wanted) {
  Free();
  failed = 0;
  // calloc: the provider hands out zero-filled blocks, and the zeros of a
  // large fresh block then cost nothing until the pages are touched.
  if (wanted > 0 && quint64(wanted) <= quint64(SIZE_MAX)) data = static_cast<uchar*>(std::calloc(size_t(wanted), 1));
  if (wanted < 0 || (wanted > 0 && !data)) {
    failed = 1;
    size = 0;
    return false;
  }
  size = wanted;
  return true;
}

bool HeapMem::Free() {
  if (!data) return true;
  while (lockCount > 0) Unlock();
  std::free(data);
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

template class cImageMemProviderImageRAM<HeapMem>;

namespace {
cImageMemProviderImageRAM<HeapMem> theProvider;
}  // namespace

cImageMemProvider* gImageMemProvider = &theProvider;
