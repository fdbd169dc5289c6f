#pragma once
// The English texts' kit lives beside the other kits every folder's tests
// share; the board's tests have long included it from here.

#include "tests/LangTestKit.h"
