/*
 * Holds the static kind that each bridge event class passes to Evn.
 */
#include "Ze4/Qt/ymqt/BridgeEvents.h"

EvnKind EvnAnchorClicked::evnKind;
EvnKind EvnColorChanged::evnKind;
EvnKind EvnOrientation::evnKind;
EvnKind EvnNetSignal::evnKind;
