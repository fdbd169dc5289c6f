#pragma once
// The events that only the Qt signal bridge makes: a clicked anchor of a
// text browser, a colour tried in the colour chooser, a turned screen and the
// progress of a network reply.

#include <QtCore/QUrl>

#include "Ze4/obj/Evn.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/Parameters.h"

class EvnAnchorClicked : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnAnchorClicked(const QUrl& url) : Evn(evnKind), url(url) {}

  QUrl url;
};

class EvnColorChanged : public Evn {
 public:
  static EvnKind evnKind;
  explicit EvnColorChanged(const Color& colour) : Evn(evnKind), colour(colour) {}

  Color colour;
};

// The screen's way up; bit 0 of each of the first three words is used.
class SpatialParms : public Parameters {
 public:
  enum Word { Landscape = 0, Portrait = 1, Inverted = 2 };

  bool Has(Word word) const { return (flags[word] & 1u) != 0; }
  void Set(Word word) { flags[word] |= 1u; }

  quint32 flags[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

class EvnOrientation : public Evn, public SpatialParms {
 public:
  static EvnKind evnKind;
  explicit EvnOrientation(const SpatialParms& parms) : Evn(evnKind), SpatialParms(parms) {}
};

// One report of a network reply: it finished, its download or upload moved
// on, or it failed with a Qt network error code.
class EvnNetSignal : public Evn {
 public:
  static EvnKind evnKind;
  EvnNetSignal() : Evn(evnKind) {}

  bool Finished() const { return (finished & 1u) != 0; }
  bool IsDownload() const { return (download & 1u) != 0; }
  bool IsUpload() const { return (upload & 1u) != 0; }

  quint32 finished = 0;
  quint32 download = 0;
  quint32 upload = 0;
  qint64 done = 0;
  qint64 total = 0;
  qint32 error = 0;
};
