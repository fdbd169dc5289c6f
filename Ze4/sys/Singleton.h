#pragma once
// The slot of one of the program's singletons (the palette, the databases,
// the web client): a process-wide pointer that the first object of the kind
// takes and that its holder gives back when the object goes. A second object
// made while the first lives leaves the slot alone, so readers never see
// the pointer jump to a stand-in or dangle after either goes. Main thread
// only, like the singletons themselves.

template <class T>
class Singleton {
 public:
  Singleton(T** slot, T* object) : slot(slot), object(object) {
    if (!*slot) *slot = object;
  }
  ~Singleton() {
    if (*slot == object) *slot = nullptr;
  }
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  // True while the slot points to this holder's object.
  bool IsRegistered() const { return *slot == object; }

 private:
  T** slot;
  T* object;
};
