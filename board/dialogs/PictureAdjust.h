#pragma once
// The picture adjustments a puzzle keeps ("/ImgProc:"): saturation,
// brightness and contrast applied to its picture in hue-saturation-lightness
// form. The resize dialog's preview and the puzzle's
// rebuilt picture both come here through KwImgParms::SetAdjuster.

class Image;
class KwImgParms;

// Applies the parameters' non-zero adjustments to the 3- or 4-channel image;
// other images and all-zero parameters are left as they are.
void AdjustPicture(const KwImgParms& parms, Image& image);
