/*
 * Waits by putting the calling thread itself to sleep.
 */
#include "puzzle/model/ColourGrouping.h"

#include <QtCore/QThread>

void NullColourGrouping::PauseForColourWorker(int ms) { QThread::msleep(ulong(ms)); }
