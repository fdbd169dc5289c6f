#pragma once
// The framework's arrays: QVectors that carry their own recursive mutex.
// Writes (Add, Remove, destruction) lock; reads do not: a reader that may run
// beside a writer takes Mutex() itself with a MutexLocker.
//
// ArrayR holds values. gArrayP holds pointers it never deletes; ArrayP owns
// its items and deletes them when they are removed and when it dies, last first.

#include <QtCore/QStringList>
#include <QtCore/QVector>

#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/String.h"

class BaseArray : public HasMutex {
 public:
  enum : unsigned { OwnsItems = 0x1 };
  bool OwnsItemsFlag() const { return (flags & OwnsItems) != 0; }
  void SetOwnsItems(bool on) { flags = on ? (flags | OwnsItems) : (flags & ~OwnsItems); }

 protected:
  unsigned flags = 0;
};

template <class V, class T>
class gArrayR : public V, public BaseArray {
 public:
  gArrayR() { V::reserve(16); }
  // A list that reserves nothing until it is filled: for lists kept in
  // thousands of objects made in a row, whose first blocks would otherwise
  // lie between those objects and spread them over many pages.
  struct Unreserved {};
  explicit gArrayR(Unreserved) {}
  gArrayR(const gArrayR& other) : V(other), BaseArray() {}
  gArrayR& operator=(const gArrayR& other) {
    MutexLocker lock(Mutex());
    V::operator=(other);
    return *this;
  }

  int Add(const T& value) {
    MutexLocker lock(Mutex());
    const int index = V::size();
    V::append(value);
    return index;
  }
  gArrayR& operator<<(const T& value) {
    Add(value);
    return *this;
  }
  // Appends count values at once, under one lock; returns the first one's
  // index.
  int AddAll(const T* values, int count) {
    MutexLocker lock(Mutex());
    const int index = V::size();
    if (count <= 0) return index;
    V::reserve(index + count);
    for (int i = 0; i < count; ++i) V::append(values[i]);
    return index;
  }
  int Count() const { return V::size(); }
  T& At(int i) { return V::operator[](i); }
  const T& At(int i) const { return V::at(i); }
  void Remove(int index, int count = 1) {
    Q_ASSERT(index >= 0 && count >= 0 && index + count <= V::size());
    MutexLocker lock(Mutex());
    V::remove(index, count);
  }
  void RemoveAll() {
    MutexLocker lock(Mutex());
    V::clear();
  }
};

template <class T>
class ArrayR : public gArrayR<QVector<T>, T> {
 public:
  ArrayR() = default;
  explicit ArrayR(typename gArrayR<QVector<T>, T>::Unreserved unreserved) : gArrayR<QVector<T>, T>(unreserved) {}
  ArrayR& operator<<(const T& value) {
    this->Add(value);
    return *this;
  }
};

// Lists of numbers read from texts.
class FloatList {
 public:
  // Clears the list, then appends each token of the text (split at any of
  // the separator characters) read as a number; a token that is none
  // reads as 0.
  static ArrayR<float>& FromText(ArrayR<float>& list, const String& text, const String& separators);
};

template <class V, class T>
class gArrayP : public V, public BaseArray {
 public:
  gArrayP() { V::reserve(16); }
  gArrayP(const gArrayP&) = delete;
  gArrayP& operator=(const gArrayP&) = delete;
  ~gArrayP() { Clear(); }

  int Add(T* item) {
    MutexLocker lock(Mutex());
    const int index = V::size();
    V::append(item);
    return index;
  }
  gArrayP& operator<<(T* item) {
    Add(item);
    return *this;
  }
  int Count() const { return V::size(); }
  T* At(int i) const { return V::at(i); }
  T* operator[](int i) const { return V::at(i); }

  // Index of the item pointer, -1 when absent.
  int IndexOfItem(const T* item) const {
    for (int i = 0; i < V::size(); ++i)
      if (V::at(i) == item) return i;
    return -1;
  }

  // Deletes the non-null items of the range when the array owns them, then
  // removes the slots.
  void Remove(int index, int count = 1) {
    Q_ASSERT(index >= 0 && count >= 0 && index + count <= V::size());
    MutexLocker lock(Mutex());
    if (OwnsItemsFlag())
      for (int i = index + count - 1; i >= index; --i) delete V::at(i);
    V::remove(index, count);
  }

  // Empties the array; an owning array deletes its items, last first.
  void Clear() {
    MutexLocker lock(Mutex());
    if (OwnsItemsFlag())
      while (!V::isEmpty()) {
        T* item = V::takeLast();
        delete item;
      }
    else
      V::clear();
  }
};

template <class T>
class ArrayP : public gArrayP<QVector<T*>, T> {
 public:
  ArrayP() { this->SetOwnsItems(true); }
  ArrayP(const ArrayP& other) : ArrayP() { CopyFrom(other); }
  ArrayP& operator=(const ArrayP& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }

  using gArrayP<QVector<T*>, T>::Add;
  // Appends a heap copy of the value.
  int Add(const T& value) { return Add(new T(value)); }
  ArrayP& operator<<(T* item) {
    Add(item);
    return *this;
  }
  ArrayP& operator<<(const T& value) {
    Add(value);
    return *this;
  }

  // Text lists. These members exist for ArrayP<String> (and ArrayP<ByteArray>
  // where noted) only.
  ArrayP(const String& text, const String& separators);
  int Add(const char* text) { return Add(new T(text)); }
  ArrayP& operator<<(const char* text) {
    Add(text);
    return *this;
  }
  // First item equal to the text (case-sensitive), -1 when none.
  int Find(const T& text) const {
    for (int i = 0; i < this->Count(); ++i)
      if (*this->At(i) == text) return i;
    return -1;
  }
  // First item equal to the text ignoring case, -1 when none.
  int IndexOf(const String& text) const {
    for (int i = 0; i < this->Count(); ++i)
      if (this->At(i)->compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
  String Join(const String& separator) const {
    String out;
    for (int i = 0; i < this->Count(); ++i) {
      if (i > 0) out += separator;
      out += *this->At(i);
    }
    return out;
  }

 private:
  // The copies are made here, so the array owns them even when it did not
  // own its former items; otherwise they would leak.
  void CopyFrom(const ArrayP& other) {
    MutexLocker lock(this->Mutex());
    this->Clear();
    this->SetOwnsItems(true);
    for (int i = 0; i < other.Count(); ++i) Add(new T(*other.At(i)));
  }
};
