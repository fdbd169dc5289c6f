#pragma once
// The system object of a test run, made before the test application and
// ended after it, as the program entry does: what lives as long as the
// application (the graphic menus' animation groups, the desk's windows)
// keeps reading clocks that live as long.

#include <memory>

#include "Ze4/sys/System.h"

namespace ze4test {

struct SystemHolder {
  SystemHolder() {
    if (!System::Get()) system = std::make_unique<System>();
  }
  std::unique_ptr<System> system;
};

}  // namespace ze4test
