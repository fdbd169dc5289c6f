// soundmake: synthesises the game's sound effects as WAV files.
//
//   soundmake <out-folder>
//
// Writes 0.wav (the start-up chime), pick, drop, turn, clash, link, anchor,
// ovation and success, each also in a softer "_b" form: 16-bit mono PCM at
// 44.1 kHz. Every sound is made of sine partials with envelopes and a fixed
// noise generator, so every build makes the same files.

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QString>
#include <QtCore/QtEndian>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int kRate = 44100;
const double kPi = 3.14159265358979323846;

// A small fixed generator (xorshift), so the files do not depend on the
// standard library's distributions.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
  // -1 to 1.
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (state & 0xFFFFFF) / double(0x800000) - 1.0;
  }

 private:
  uint32_t state;
};

using Samples = std::vector<double>;

Samples Silence(double seconds) { return Samples(size_t(seconds * kRate), 0.0); }

// A struck partial: a sine at the frequency that rises in attackMs and
// decays exponentially with the time constant, starting at the offset.
void AddPartial(Samples& out, double startS, double hz, double amplitude, double attackMs, double decayS) {
  const size_t start = size_t(startS * kRate);
  const double attack = attackMs / 1000.0 * kRate;
  for (size_t i = start; i < out.size(); ++i) {
    const double t = double(i - start);
    const double envelope = (t < attack ? t / attack : 1.0) * std::exp(-t / (decayS * kRate));
    out[i] += amplitude * envelope * std::sin(2 * kPi * hz * t / kRate);
  }
}

// A bell-like note: the fundamental and a few inharmonic partials.
void AddBell(Samples& out, double startS, double hz, double amplitude, double decayS) {
  AddPartial(out, startS, hz, amplitude, 4, decayS);
  AddPartial(out, startS, hz * 2.01, amplitude * 0.35, 3, decayS * 0.6);
  AddPartial(out, startS, hz * 3.03, amplitude * 0.15, 2, decayS * 0.35);
}

// Noise through a one-pole low-pass, shaped by the envelope function of
// the time in seconds.
void AddNoise(Samples& out, double startS, double lengthS, double amplitude, double smoothing, uint32_t seed,
              const std::function<double(double)>& envelope) {
  Noise noise(seed);
  double low = 0;
  const size_t start = size_t(startS * kRate);
  const size_t end = std::min(out.size(), start + size_t(lengthS * kRate));
  for (size_t i = start; i < end; ++i) {
    low += (noise.Next() - low) * smoothing;
    out[i] += amplitude * envelope(double(i - start) / kRate) * low;
  }
}

// The softer form: quieter, and its edges rounded by a gentle low-pass.
Samples Softened(const Samples& in) {
  Samples out(in.size());
  double low = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    low += (in[i] - low) * 0.35;
    out[i] = low * 0.45;
  }
  return out;
}

Samples StartUp() {
  Samples s = Silence(1.1);
  const double notes[] = {523.25, 659.25, 783.99};
  for (int i = 0; i < 3; ++i) AddBell(s, 0.12 * i, notes[i], 0.28, 0.35);
  return s;
}

Samples Pick() {
  Samples s = Silence(0.09);
  AddPartial(s, 0, 1250, 0.45, 1, 0.012);
  AddPartial(s, 0, 2600, 0.15, 1, 0.006);
  return s;
}

Samples Drop() {
  Samples s = Silence(0.16);
  AddPartial(s, 0, 170, 0.6, 2, 0.035);
  AddNoise(s, 0, 0.05, 0.25, 0.2, 7, [](double t) { return std::exp(-t / 0.01); });
  return s;
}

Samples Turn() {
  Samples s = Silence(0.2);
  // A short swish: noise whose brightness and loudness swell and fade.
  AddNoise(s, 0, 0.2, 0.5, 0.15, 11, [](double t) { return std::sin(kPi * t / 0.2); });
  return s;
}

Samples Clash() {
  Samples s = Silence(0.22);
  AddPartial(s, 0, 310, 0.3, 1, 0.05);
  AddPartial(s, 0, 331, 0.3, 1, 0.05);
  AddNoise(s, 0, 0.08, 0.3, 0.6, 23, [](double t) { return std::exp(-t / 0.02); });
  return s;
}

Samples Link() {
  Samples s = Silence(0.2);
  AddPartial(s, 0, 880, 0.35, 1, 0.03);
  AddPartial(s, 0.045, 1318.5, 0.35, 1, 0.04);
  return s;
}

Samples Anchor() {
  Samples s = Silence(0.6);
  AddBell(s, 0, 392, 0.4, 0.18);
  AddPartial(s, 0, 98, 0.3, 3, 0.08);
  return s;
}

Samples Ovation() {
  Samples s = Silence(1.8);
  // Clapping: many short noise bursts at irregular times, swelling and
  // dying away.
  Noise timing(101);
  for (int i = 0; i < 120; ++i) {
    const double at = 0.05 + (timing.Next() + 1) * 0.7;
    const double swell = std::sin(kPi * std::min(1.0, at / 1.5));
    AddNoise(s, at, 0.03, 0.12 * swell, 0.7, uint32_t(200 + i), [](double t) { return std::exp(-t / 0.006); });
  }
  return s;
}

Samples Success() {
  Samples s = Silence(1.4);
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};
  for (int i = 0; i < 4; ++i) AddBell(s, 0.11 * i, notes[i], 0.25, i == 3 ? 0.45 : 0.2);
  return s;
}

QByteArray Wav(const Samples& samples) {
  QByteArray data;
  data.reserve(int(samples.size() * 2));
  for (double v : samples) {
    const double clipped = std::max(-1.0, std::min(1.0, v));
    const qint16 sample = qint16(std::lround(clipped * 32767));
    char bytes[2];
    qToLittleEndian(sample, bytes);
    data.append(bytes, 2);
  }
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
  out.append("RIFF");
  u32(quint32(36 + data.size()));
  out.append("WAVE");
  out.append("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.append("data");
  u32(quint32(data.size()));
  out.append(data);
  return out;
}

bool Write(const QDir& folder, const QString& name, const Samples& samples) {
  QSaveFile file(folder.filePath(name + QStringLiteral(".wav")));
  if (!file.open(QIODevice::WriteOnly) || file.write(Wav(samples)) < 0 || !file.commit()) {
    std::fprintf(stderr, "soundmake: cannot write %s\n", qPrintable(file.fileName()));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundmake <out-folder>\n");
    return 2;
  }
  QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "soundmake: cannot make %s\n", argv[1]);
    return 1;
  }
  struct Sound {
    const char* name;
    Samples (*make)();
  };
  const Sound sounds[] = {{"0", StartUp},   {"pick", Pick},     {"drop", Drop},       {"turn", Turn},
                          {"clash", Clash}, {"link", Link},     {"anchor", Anchor},   {"ovation", Ovation},
                          {"success", Success}};
  for (const Sound& sound : sounds) {
    const Samples samples = sound.make();
    const QString name = QString::fromLatin1(sound.name);
    if (!Write(folder, name, samples) || !Write(folder, name + QStringLiteral("_b"), Softened(samples))) return 1;
  }
  return 0;
}
