/*
 * Defines both flags as false, so MayReportDyingErrors starts out true.
 */
#include "Ze4/sys/AppHooks.h"

std::atomic<bool> AppHooks::everConstructed{false};
std::atomic<bool> AppHooks::alive{false};
