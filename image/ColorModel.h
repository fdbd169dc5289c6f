#pragma once
// Colour models of the image library: HSL on bytes in integer arithmetic (the
// hue's circle has 256 steps: red 0, green 85, blue 170), HSL in floats, and
// CIE L*a*b* of sRGB with the D65 white point as bytes (L 0..255, a and b
// offset by 128) or in unit form (L 0..1, a and b -1..1).

#include "Ze4/sys/Color.h"
#include "image/ImgParms.h"

// Integer HSL of a colour; each component 0..255.
void RgbToHslInt(int r, int g, int b, int& h, int& s, int& l);
void HslToRgbInt(int h, int s, int l, int& r, int& g, int& b);
// One colour component on the ramp between m1 and m2 at hue position t of a
// 768-step circle; m1 and m2 are 256 times a component.
int HslRamp(int m1, int m2, int t);
// The float rule of HSL to RGB, everything 0..1.
void HslToRgbF(float h, float s, float l, float& r, float& g, float& b);
// (max + min) >> 1 of three bytes.
int HslLightness(int b0, int b1, int b2);

// Lab bytes; nothing is limited, so a colour far out of gamut may leave 0..255.
void RgbToLab(int r, int g, int b, int& lOut, int& aOut, int& bOut);
// Each result 0..255.
void LabToRgb(int l, int a, int b, int& rOut, int& gOut, int& bOut);
void RgbToLabUnit(int r, int g, int b, float& lOut, float& aOut, float& bOut);
void LabUnitToRgb(float l, float a, float b, int& rOut, int& gOut, int& bOut);

// The colour at the centre of cell index of a histogram of nA x nB x nC cells
// (Image::HistoQuantizeHsl): the cell's hue, saturation and lightness, or with
// lab the HSL of the cell's Lab colour. The last hue cell wraps to hue 0.
Hsl HistoCellHsl(int index, int nA, int nB, int nC, bool lab);

// The palette of a gradient map: for each of the 256 entries, red, green and
// blue 0..255 of the HSL entry, by the rule of Color::SetHsl.
void HslTablesToRgb(const float* hue, const float* saturation, const float* lightness, int* red,
                    int* green, int* blue);

// The gradient map's tables from the parameters' colour stops (groups of four
// floats: position 0..255, hue, saturation, lightness), walking the hue or
// mixing the stops' colours, with the lightness range and the flags
// lightBetweenStops, hueWalk and stretchLight. Entries that no pair of stops
// covers take the nearest covered entry; with no pair at all every entry is 0.
void RemapHslTables(float* hue, float* saturation, float* lightness, const ImgParms& parms);
// RemapHslTables, then HslTablesToRgb.
void RemapHslPalette(int* red, int* green, int* blue, const ImgParms& parms);
