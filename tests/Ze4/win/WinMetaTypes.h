#pragma once
// The window library's value types as Qt metatypes, beside the lower
// libraries' ones; declared once for the whole executable.

#include "Ze4/win/shell/VersionNumber.h"
#include "tests/TestMetaTypes.h"

Q_DECLARE_METATYPE(VersionNumber)
