#pragma once
// Owning arrays of records, copied record by record: a record is bound to a
// Database and registered field by field, so it is never copied whole.

#include "Ze4/sys/Array.h"

template <class T>
class arrController : public ArrayP<T> {
 public:
  arrController() = default;
  arrController(const arrController&) = delete;
  arrController& operator=(const arrController&) = delete;
  virtual ~arrController() = default;

  // Appends a copy of each of the other's records, in order (a fresh record
  // given the other's values, table name and Database); the number appended.
  virtual int AppendCopies(const arrController<T>& other) {
    int appended = 0;
    for (int i = 0; i < other.Count(); ++i) {
      // Made outside the array's lock: a record's construction takes the
      // field-registration lock.
      T* copy = new T(0, nullptr);
      *copy = *other.At(i);
      this->Add(copy);
      ++appended;
    }
    return appended;
  }
};
