#pragma once
// An array of puzzle headers as the gallery's commands hand them on: the
// framework's pointer array with its own mutex, owning its headers or only
// pointing at headers another array owns.

#include "Ze4/sys/Array.h"
#include "puzzle/files/PuzHeader.h"

class HeaderArray : public ArrayP<PuzHeader> {
 public:
  // An owning array deletes its headers when they are removed and when it dies.
  explicit HeaderArray(bool ownsHeaders = true) { SetOwnsItems(ownsHeaders); }
  // Records that own an array delete it through this class.
  virtual ~HeaderArray() = default;
  // A copy would either share the headers with two owners or copy headers
  // a non-owning array only points at: none is made.
  HeaderArray(const HeaderArray&) = delete;
  HeaderArray& operator=(const HeaderArray&) = delete;

  bool OwnsHeaders() const { return OwnsItemsFlag(); }

  // Appends the pointer under the array's mutex; gives the index it got.
  int Add(PuzHeader* header) { return ArrayP<PuzHeader>::Add(header); }
  // The same, for chaining.
  HeaderArray& Append(PuzHeader* header) {
    Add(header);
    return *this;
  }
};
