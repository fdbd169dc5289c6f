#pragma once
// Lets one test executable per area hold many Qt Test classes: each test file
// registers its class with ZE4_TEST(ClassName), and TestMain runs them all.

#include <QtCore/QObject>
#include <functional>
#include <vector>

namespace ze4test {

struct Entry {
  const char* name;
  std::function<QObject*()> make;
};

inline std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}

struct Registrar {
  Registrar(const char* name, std::function<QObject*()> make) {
    Registry().push_back({name, std::move(make)});
  }
};

}  // namespace ze4test

#define ZE4_TEST(Class) \
  static ze4test::Registrar ze4test_registrar_##Class(#Class, [] { return new Class; });
