#pragma once
// The bytes of a picture that lies inside a larger file, for readers that
// look at them before they are decoded.

#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/File.h"

// Reads length bytes at offset of the device (all of it when both are 0),
// opening it when it is closed; the length is held against the file's size
// before anything is allocated. A device this opened is closed again after
// a whole read.
Error ReadImagePart(File& device, qint64 offset, qint64 length, ByteArray& bytes);
