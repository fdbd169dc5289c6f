// The puzzle id: the start of a SHA-1 digest of the picture bytes and the
// title, so that every copy of a puzzle file names the same puzzle.

#include <QtCore/QCryptographicHash>

#include "puzzle/files/PuzHeader.h"

namespace {

constexpr int IdLength = 12;
// Where the id's two parts and its marker sit in the id block.
constexpr int FirstPartAt = 1;
constexpr int FirstPartLength = 4;
constexpr int SecondPartAt = 9;
constexpr int MarkerAt = 17;

}  // namespace

ByteArray PuzHeader::MakeId(const void* data, qint64 length) const {
  QCryptographicHash digest(QCryptographicHash::Sha1);
  if (data && length > 0) digest.addData(static_cast<const char*>(data), int(length));
  // A gift puzzle of the same picture and title is a different puzzle.
  if (kind & KindGift) {
    const char shape = char(level.shape & 0xFF);
    digest.addData(&shape, 1);
  }
  digest.addData(GetTitleShown().toUtf8());
  return digest.result().left(IdLength);
}

void PuzHeader::StoreId(IdBlock& block, const ByteArray& id) {
  for (int i = 0; i < IdLength; ++i) {
    const quint8 b = i < id.size() ? quint8(id.at(i)) : 0;
    block[size_t(i < FirstPartLength ? FirstPartAt + i : SecondPartAt + i - FirstPartLength)] = b;
  }
  block[MarkerAt] = 1;
}

ByteArray PuzHeader::ReadId(const IdBlock& block, quint8* marker) {
  QByteArray id(IdLength, '\0');
  for (int i = 0; i < IdLength; ++i)
    id[i] = char(block[size_t(i < FirstPartLength ? FirstPartAt + i : SecondPartAt + i - FirstPartLength)]);
  if (marker) *marker = block[MarkerAt];
  return id;
}

int PuzHeader::IdState(const ByteArray& id) {
  bool any = false;
  bool middle = false;
  for (int i = 0; i < id.size(); ++i) {
    if (id.at(i) == 0) continue;
    any = true;
    if (i >= 4 && i <= 7) middle = true;
  }
  return middle ? 2 : (any ? 1 : 0);
}
