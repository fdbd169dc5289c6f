#pragma once
// The picture of the nail that pins a group of pieces to the board: the
// application keeps one for the whole run. Until the skins bring their own
// picture, a nail drawn here stands in; a skin replaces it with SetNailPicture.

class Image;

// The nail picture; made on first use. Main thread, or after a first use there.
const Image& NailPicture();
// Takes the picture (none: back to the drawn one).
void SetNailPicture(Image* picture);
