#pragma once
// The bytes of a picture that lies inside a larger file, for readers that
// look at them before they are decoded.

#include <QtCore/QIODevice>

#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/File.h"

// Reads length bytes at offset of the device (all of it when both are 0),
// opening it when it is closed; the length is held against the file's size
// before anything is allocated. A device this opened is closed again after
// a whole read.
Error ReadImagePart(File& device, qint64 offset, qint64 length, ByteArray& bytes);

// The same bytes as a read-only random-access device, read from the file
// (deciphered by an enciphered one) a chunk at a time as a decoder asks for
// them, so that a large picture is decoded without a copy of all its bytes
// in memory first. The file must be open and outlive the device.
class ImagePartDevice : public QIODevice {
 public:
  // Fails with the error of ReadImagePart when the part does not fit in
  // the file; the device is then not open.
  ImagePartDevice(File& file, qint64 offset, qint64 length);
  const Error& Status() const { return status; }

  bool isSequential() const override { return false; }
  qint64 size() const override { return length; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  File& file;
  qint64 offset;
  qint64 length;
  Error status;
  // The chunk last read: its place in the part and its bytes.
  qint64 chunkAt = 0;
  QByteArray chunk;
};
