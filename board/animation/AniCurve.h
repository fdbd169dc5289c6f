#pragma once
// Easing curves: the fraction t of an animation's duration that has passed
// (0 to 1) turned into the fraction that the value moves between From and
// To. Some overshoot, some swing, and the sine, the bounce and attack-
// sustain-decay with a decay come back to 0 at the end.

class AAniCurve {
 public:
  // p1 and p2 are the animation's curve parameters; curves that have none
  // ignore them.
  virtual double Value(double t, float p1, float p2) const = 0;

 protected:
  // Curves are shared instances without data, never deleted through the base.
  ~AAniCurve() = default;
};

#define ZE4_ANI_CURVE(Name)                                          \
  class Name final : public AAniCurve {                              \
   public:                                                           \
    double Value(double t, float p1, float p2) const override;       \
  };

ZE4_ANI_CURVE(AniCurveLineal)
ZE4_ANI_CURVE(AniCurveIn2)
ZE4_ANI_CURVE(AniCurveOut2)
ZE4_ANI_CURVE(AniCurveInOut2)
// Out to 1 at t = 0.5 and back to 0.
ZE4_ANI_CURVE(AniCurveSin)
// Linear with parabolic ramps of length p1 (0 means 0.1) at both ends.
ZE4_ANI_CURVE(AniCurveSmoothL)
ZE4_ANI_CURVE(AniCurveElastic)
// p1 0: up to 1 at t = 0.5 and down again; otherwise up to 1 by t = 0.2,
// then an elastic swing of amplitude p1 and period p2 back to 0.
ZE4_ANI_CURVE(AniCurveBounce)
ZE4_ANI_CURVE(AniCurveInExpo)
ZE4_ANI_CURVE(AniCurveOutExpo)
ZE4_ANI_CURVE(AniCurveInOutExpo)
// The back curves overshoot by p1; with p1 0 they are plain cubics.
ZE4_ANI_CURVE(AniCurveInBack)
ZE4_ANI_CURVE(AniCurveOutBack)
ZE4_ANI_CURVE(AniCurveInOutBack)
// Up over the first p1 of the time, held at 1, down over the last p2.
ZE4_ANI_CURVE(AniCurveAttackSustainDecay)

#undef ZE4_ANI_CURVE

// The elastic swing of amplitude a and period p: 0 at x = 0, 1 at x = 1.
double AniElastic(double x, double a, double p);

// The curves have no data, so one shared instance of each serves every
// animation; the driver holds these, in this order, and an animation's
// default curve is the first.
enum { kAniCurveCount = 15 };
const AAniCurve* AniCurveAt(int index);
const AAniCurve* AniCurveLinealInstance();
