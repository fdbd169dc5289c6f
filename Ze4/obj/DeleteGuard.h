#pragma once
// Lets a caller learn whether an object or an event died while it handled an
// event: the destructors of Object and of a guarded Evn remove the dying
// pointer from every live guard.

#include <QtCore/QVector>

#include "Ze4/sys/Array.h"

class Evn;
class Object;

class DeleteGuard {
 public:
  explicit DeleteGuard(Object* object);
  explicit DeleteGuard(Evn* event);
  DeleteGuard(const DeleteGuard&) = delete;
  DeleteGuard& operator=(const DeleteGuard&) = delete;
  ~DeleteGuard();

  void Add(Object* object);
  // Marks the event as guarded, so that its destructor looks for guards.
  void Add(Evn* event);
  // True while the pointer is still watched, that is, has not died.
  bool IsAlive(const void* pointer) const;
  // Advances once for each watched pointer that died.
  int ChangeCount() const { return changeCount; }

  // Removes the dying pointer from every live guard.
  static void ForgetPointer(const void* pointer);

 private:
  void Enter();

  ArrayR<const void*> watched;
  int changeCount = 0;
};
