#pragma once
// The function object lives with the core library; this name is kept for
// code that still includes it from here.

#include "Ze4/sys/Functor.h"
