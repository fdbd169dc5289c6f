#pragma once
// The orientation that cameras record in a JPEG file's Exif block. The
// reader looks for nothing else and never fails a load: whatever it cannot
// read leaves the orientation as it was (the caller sets it to 0).

class QIODevice;

// Scans the JPEG markers from the device's start up to the first start of
// scan; writes an orientation of 1 to 8 to *orientation when the Exif block
// has a valid one. True when an Exif block was parsed.
bool ReadExifOrientation(QIODevice* device, int* orientation);
