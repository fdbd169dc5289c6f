#pragma once
// Pixel memory of images: an abstract block, the heap block, and the provider
// that hands blocks to images. One provider serves the whole program; images
// made without an explicit provider use it, and every image returns its
// block to it.

#include <QtCore/QtGlobal>

class ImgGeometry;

class BaseMem {
 public:
  BaseMem() = default;
  BaseMem(const BaseMem&) = delete;
  BaseMem& operator=(const BaseMem&) = delete;
  virtual ~BaseMem() = default;

  // Reserves the bytes; false (and the failed flag set) when there are none.
  virtual bool Alloc(qint64 size) = 0;
  virtual bool Free() = 0;
  virtual uchar* Lock() = 0;
  virtual bool Unlock() = 0;

  bool IsFailed() const { return failed != 0; }
  // The block's bytes, read without locking.
  uchar* Data() const { return dataRef ? *dataRef : nullptr; }

 protected:
  // Where the subclass keeps its data pointer.
  uchar** dataRef = nullptr;
  quint16 failed = 0;
};

class HeapMem : public BaseMem {
 public:
  // Uncleared, the bytes are left as the heap hands them out: only for a
  // caller that writes every byte before any is read.
  explicit HeapMem(qint64 size, bool cleared = true);
  ~HeapMem() override;

  // The bytes arrive zero-filled unless the block was made uncleared. A
  // negative size counts as a failed allocation; a failure leaves the size 0.
  bool Alloc(qint64 size) override;
  bool Free() override;
  uchar* Lock() override;
  bool Unlock() override;

  qint64 Size() const { return size; }
  int LockCount() const { return lockCount; }

  // The bytes all heap blocks hold at once, and the most they held since the
  // last ResetPeak: how a caller sees what a reader of a file cost.
  static qint64 LiveBytes();
  static qint64 PeakBytes();
  static void ResetPeak();
  // A block that would take the bytes held beyond the budget fails as if the
  // memory were not there; 0 is no budget. For a check that a reader keeps
  // within what it should need, and fails fast where it does not.
  static void SetBudget(qint64 bytes);
  static qint64 Budget();

 private:
  uchar* data = nullptr;
  qint64 size = 0;
  int lockCount = 0;
  bool cleared = true;
};

class cImageMemProvider {
 public:
  virtual ~cImageMemProvider() = default;
  // A new block for the geometry, locked once, all bytes 0; a failed block
  // when the memory is not there. Null only from providers that say so.
  virtual BaseMem* Allocate(const ImgGeometry& geometry) = 0;
  // As Allocate, but the bytes may hold anything: for a caller that writes
  // every byte at once. A provider that cannot skip the clear gives zeros.
  virtual BaseMem* AllocateUncleared(const ImgGeometry& geometry) { return Allocate(geometry); }
  // The old block (may be null) is deleted, its contents lost; then a block
  // for the wanted geometry as Allocate gives it.
  virtual BaseMem* Reallocate(BaseMem* old, const ImgGeometry& wanted, const ImgGeometry& current) = 0;
  virtual void Free(BaseMem* block, const ImgGeometry& geometry) = 0;
};

template <class Mem>
class cImageMemProviderImageRAM : public cImageMemProvider {
 public:
  constexpr cImageMemProviderImageRAM() = default;
  BaseMem* Allocate(const ImgGeometry& geometry) override;
  BaseMem* AllocateUncleared(const ImgGeometry& geometry) override;
  BaseMem* Reallocate(BaseMem* old, const ImgGeometry& wanted, const ImgGeometry& current) override {
    delete old;
    return Allocate(wanted);
  }
  void Free(BaseMem* block, const ImgGeometry&) override { delete block; }
};

// The program's provider. Tests may point it elsewhere for a while.
extern cImageMemProvider* gImageMemProvider;
