/*
 * Defines the kind under which help queries are recognised.
 */
#include "Ze4/obj/EvnHelpInfo.h"

EvnKind QryHelpInfo::evnKind;
