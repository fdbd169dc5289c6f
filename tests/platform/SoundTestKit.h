#pragma once
// What the sound tests share: WAV bytes made on the spot, the options the
// sound code reads, a folder of shipped sounds, and a recording player.

#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QtEndian>
#include <memory>
#include <mutex>

#include "app/AppSeams.h"
#include "app/options/UserOptions.h"
#include "platform/SoundPlayer.h"
#include "platform/Sounds.h"
#include "platform/WavHeader.h"
#include "tests/TestFiles.h"

namespace soundtest {

// A PCM WAV of silence, with a chunk of another kind before "fmt " when
// asked for.
inline QByteArray WavBytes(int frames = 441, int channels = 1, int rate = 44100, int bits = 16,
                           bool listChunk = false) {
  QByteArray out;
  auto u32 = [&out](quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
  };
  auto u16 = [&out](quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
  };
  const int dataSize = frames * channels * bits / 8;
  out.append("RIFF");
  u32(quint32(36 + dataSize + (listChunk ? 14 : 0)));
  out.append("WAVE");
  if (listChunk) {
    out.append("LIST");
    u32(5);
    out.append("INFOx", 5);
    out.append('\0');  // the pad byte of an odd chunk
  }
  out.append("fmt ");
  u32(16);
  u16(1);
  u16(quint16(channels));
  u32(quint32(rate));
  u32(quint32(rate * channels * bits / 8));
  u16(quint16(channels * bits / 8));
  u16(quint16(bits));
  out.append("data");
  u32(quint32(dataSize));
  out.append(QByteArray(dataSize, '\0'));
  return out;
}

// The options the sound code reads, for one test.
class SoundOptions {
 public:
  explicit SoundOptions(bool qtPlayback = false) : before(UserOptions::Current()) {
    UserOptions::SetCurrent(&options);
    options.alternateSound.SetValue(Value(qtPlayback ? 1 : 0));
    options.softSounds.SetValue(Value(0));
  }
  ~SoundOptions() { UserOptions::SetCurrent(before); }
  UserOptions options;

 private:
  UserOptions* before;
};

// A resources folder holding the named sounds (".wav" added).
class ShippedSounds {
 public:
  explicit ShippedSounds(const QStringList& names = {"0", "pick", "drop", "turn", "clash", "link", "anchor",
                                                      "ovation"}) {
    for (const QString& name : names) Add(name);
  }
  QString Add(const QString& name, const QByteArray& bytes = WavBytes()) {
    const QString path = Path(name);
    ze4test::WriteFile(path, bytes);
    return path;
  }
  QString Path(const QString& name) const { return folder.filePath(name + ".wav"); }
  QString Folder() const { return folder.path(); }

 private:
  QTemporaryDir folder;
};

// What the players were asked to do, in order: "make <file>", "volume
// <file> <v>", "play <file>", "stop <file>", "free <file>", each file by
// its name.
// The players are made and played on the sound thread while the test reads
// the log: every access takes the log's lock.
class PlayerLog {
 public:
  void Add(const QString& line) {
    std::lock_guard<std::mutex> lock(mutex);
    lines << line;
  }
  void Made(const QString& line) {
    std::lock_guard<std::mutex> lock(mutex);
    lines << line;
    madeOn << QThread::currentThread();
  }
  QStringList Lines() const {
    std::lock_guard<std::mutex> lock(mutex);
    return lines;
  }
  // The thread each player was made on.
  QList<QThread*> MadeOn() const {
    std::lock_guard<std::mutex> lock(mutex);
    return madeOn;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    lines.clear();
    madeOn.clear();
  }

 private:
  mutable std::mutex mutex;
  QStringList lines;
  QList<QThread*> madeOn;
};
inline PlayerLog& Log() {
  static PlayerLog log;
  return log;
}

// A player that records, plays until the test ends its sound, and refuses
// a file without a readable WAV header as the real one does.
class RecordingPlayer final : public SoundPlayer {
 public:
  explicit RecordingPlayer(const QString& path) : name(QFileInfo(path).fileName()) {
    Log().Made("make " + name);
  }
  ~RecordingPlayer() override { Log().Add("free " + name); }
  void SetVolume(float volume) override { Log().Add(QString("volume %1 %2").arg(name).arg(double(volume))); }
  void Play() override {
    Log().Add("play " + name);
    playing = true;
  }
  bool IsPlaying() const override { return playing; }
  void Stop() override {
    Log().Add("stop " + name);
    playing = false;
  }
  bool IsLoading() const override { return loading; }

  const QString name;
  bool playing = false;
  bool loading = false;
};

inline std::unique_ptr<SoundPlayer> MakeRecordingPlayer(const String& path) {
  WavFormat format;
  Error error = WavHeader::ReadFile(path, format);
  if (!error.IsOk()) {
    error.MarkSeen();
    return nullptr;
  }
  return std::make_unique<RecordingPlayer>(path);
}

// A sound thread of the test's own as the application's sound role.
class ThreadRole final : public SoundOutput {
 public:
  explicit ThreadRole(ThreadSounds& thread) : thread(thread) {}
  void Start(int) override {}
  void Stop(int) override {}
  void Play(int slot) override { thread.Post(slot); }
  bool PlayNow(int slot, float volume) override { return thread.PlayAwaited(slot, volume); }
  void SetGameInPlay(bool playing) override { thread.SetGameInPlay(playing); }

 private:
  ThreadSounds& thread;
};

// The log's lines of one kind ("play", "make"...).
inline QStringList Lines(const QString& kind) {
  QStringList found;
  for (const QString& line : Log().Lines())
    if (line.startsWith(kind + ' ')) found << line;
  return found;
}

}  // namespace soundtest
