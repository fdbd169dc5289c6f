/*
 * Declares the settings as member objects that register themselves in the inherited array while
 * the container is built. Each declaration gives the settings key, an id, the declaration bits and
 * a starting value. The options of KwOptions come first, because the base class is built before
 * these members. ReadAll, WriteAll, ToText and FindById walk the array in that order, so moving a
 * declaration moves its place in all of them. SetCurrent registers one container for readers that
 * hold none, such as ToolWindowsOnTop.
 */
#pragma once
// The user's options: the four game options, then the user's own settings.
// The application makes every one of them write-through, so each change
// reaches the settings file at once.

#include "app/options/KwOptions.h"

class UserOptions : public KwOptions {
 public:
  UserOptions() = default;
  // Writes what still waits to be written; the options then go in reverse
  // declaration order.
  ~UserOptions();

  // Every option of the container saves and syncs at each change.
  void SetWriteAtOnce();

  // The run's user options, held by the application object; null while
  // there are none. Services that read an option without a caller's
  // container (the web requests) read them here.
  static UserOptions* Current();
  static void SetCurrent(UserOptions* options);

  // The piece counts of "piecesLevel": its text cut at commas, each part
  // trimmed and read as a number; an empty text gives none.
  ArrayR<int> GetPiecesLevels();

  // Several options here have id 0, and so does showScore in the base class. FindById(0) stops at
  // showScore, so reach these through their members and not by id.
  Option activeShelf{"activeShelf", 0, Option::WriteThrough, "Tesselmarquin", *this};
  Option activeShelfShelf{"activeShelfShelf", 0, Option::WriteThrough, "Tesselmarquin", *this};
  Option activeShelfOrOwnedPack{"activeShelfOrOwnedPack", 0, Option::WriteThrough, "Tesselmarquin",
                                *this};
  // The key differs from the member name in its capital L. Settings are stored under the key, so
  // the member can be renamed freely, while a changed key leaves the user's saved value behind.
  Option lastDirImageCreaPuz{"LastDirImageCreaPuz", 0, Option::WriteThrough, "", *this};
  Option lastDirSaveGift{"LastDirSaveGift", 0, Option::WriteThrough, "", *this};
  // A comma-separated text, to be read with GetString. GetPiecesLevels cuts up piecesLevel and
  // does not look at this one.
  Option piecesPerLevelCreating{"piecesPerLevelCreating", 0, 0, "50,100,180,300,500", *this};
  Option piecesPerGiftCreating{"piecesPerGiftCreating", 0, 0, "50", *this};
  // Declared without Switch, so ToText writes it even at 0, unlike the real switches.
  Option lastGiftCreatedNoRotable{"lastGiftCreatedNoRotable", 0, 0, "1", *this};
  Option lastSavedGame{"LastSavedGame", 0, Option::WriteThrough, "", *this};
  Option lastAutoSavedGame{"LastAutoSavedGame", 0, Option::WriteThrough, "", *this};
  Option continueLastSavedGame{"ContinueLastSavedGame", 12525, Option::Switch, "0", *this};
  Option rClickTurnsPiece{"RClickTurnsPiece", 12526, Option::Switch, "0", *this};
  Option autoloadLastPuz{"AutoloadLastPuz", 0, Option::WriteThrough, "", *this};
  Option completedSave{"completedSave", 12534, Option::Switch, "1", *this};
  Option completedAskErase{"completedAskErase", 12535, Option::Switch, "0", *this};
  Option noActivateOnPopupClipboard{"noActivateOnPopupClipboard", 12537, Option::Switch, "0",
                                    *this};
  Option noMessageOnPopupClipboard{"noMessageOnPopupClipboard", 12538, Option::Switch, "0", *this};
  Option disableMultiSPuzs{"disableMultiSPuzs", 12539, Option::Switch, "0", *this};
  Option showToolTips{"showToolTips", 173, Option::Switch, "1", *this};
  Option hideAcBar{"hideAcBar", 12541, Option::Switch, "0", *this};
  Option mouseByKeyboard{"mouseByKeyboard", 12540, Option::Switch, "0", *this};
  // ToolWindowsOnTop reads this through Current(), and only when no gallery is showing and there
  // are at least two screens.
  Option useSecoMons{"useSecoMons", 12524, Option::Switch, "1", *this};
  Option solutionFrameCentered{"solutionFrameCentered", 12545, Option::Switch, "0", *this};
  // Some switches start from an int and others from a text; GetBool gives false for 0 and "0"
  // alike.
  Option hideEmptyTrays{"hideEmptyTrays", 12516, Option::Switch, 0, *this};
  Option oneTrayAtATime{"oneTrayAtATime", 13071, Option::Switch, 0, *this};
  Option clockInDesktop{"clockInDesktop", 12515, Option::Switch, 1, *this};
  Option time0_24{"time0_24", 0, Option::Switch, 0, *this};
  Option miniImageInTraysAlways{"miniImageInTraysAlways", 0, 0, "", *this};
  Option adjustMiniImage{"adjustMiniImage", 12508, Option::Switch, "1", *this};
  Option ghostTransparency{"ghostTransparency", 12511, 0, "7", *this};
  // The two bits make 0x11, so Declare sets both the boolean and the save-at-once flag. This
  // option is written at each change even where SetWriteAtOnce was not called.
  Option hiddenPiecesTransparent{"hiddenPiecesTransparent", 13061,
                                 Option::Switch | Option::WriteThrough, 0, *this};
  Option hideOutlinesWhenCompleted{"hideOutlinesWhenCompleted", 12513, Option::Switch, "1", *this};
  Option frameCompleted{"frameCompleted", 12514, Option::Switch, "1", *this};
  Option canAnchor{"canAnchor", 12528, Option::Switch, "1", *this};
  Option lowShadow{"lowShadow", 12529, Option::Switch, 0, *this};
  Option noTitInMystery{"noTitInMystery", 12530, Option::Switch, 0, *this};
  Option flashConnecting{"flashConnecting", 12531, Option::Switch, "0", *this};
  Option sparkleConnecting{"sparkleConnecting", 12532, Option::Switch, "1", *this};
  Option noAnimations{"noAnimations", 13005, Option::Switch, "0", *this};
  Option noMouseWheel{"noMouseWheel", 13006, 0, "0", *this};
  Option alternateSound{"alternateSound", 13008, 0, "0", *this};
  Option secondaryDirShelves{"secondaryDirShelves", 13003, 0, "", *this};
  Option wAdvancedOptsAlways{"WAdvancedOptsAlways", 13007, Option::Switch, "0", *this};
  Option wDirThumbsMode{"wDirThumbsMode", 0, 0, "?0", *this};
  Option sortThumbsBy{"sortThumbsBy", 0, 0, "I", *this};
  Option reinstallDe5Puzzles{"reinstallDe5Puzzles", 12619, Option::Switch, "1", *this};
  Option checkWDirShowCompleted{"checkWDirShowCompleted", 13344, Option::Switch, "0", *this};
  Option loadDefaultLevel{"loadDefaultLevel", 0, Option::List, "", *this};
  Option loadDefaultShape{"loadDefaultShape", 0, 0, "C", *this};
  // ListEntry gives this -1 for a name without an entry, as long as the option's own value is the
  // default. GetInt reads it as -1, but GetBool would give true, since -1 is not 0.
  Option loadDefaultNoRotable{"loadDefaultNoRotable", 0, Option::List, "-1", *this};
  Option rememberCustomLevel{"rememberCustomLevel", 0, 0, "0", *this};
  Option hiddenShapes{"hiddenShapes", 0, 0, "", *this};
  // This and the next two are separate switches that start as 1, 0 and 0. Setting one does not
  // change the others in this class, so code that wants a single choice has to set all three.
  Option clickReleDepends{"clickReleDepends", 12549, Option::Switch | Option::WriteThrough, "1",
                          *this};
  Option clickReleNever{"clickReleNever", 12548, Option::Switch | Option::WriteThrough, "0", *this};
  Option clickReleAlways{"clickReleAlways", 12547, Option::Switch | Option::WriteThrough, "0",
                         *this};
  Option sharpBorders{"sharpBorders", 12552, Option::Switch, "1", *this};
  // The starting text is not a plain number, and QVariant would convert it to 0 as it stands.
  // ReadAll calls ApplyDefaultExpression on options still at their default after loading, so read
  // the settings before relying on this one.
  Option thinBorders{"thinBorders", 12551, Option::Switch, "~1", *this};
  Option boldBorders{"boldBorders", 12553, Option::Switch, "~1", *this};
  Option mute{"mute", 12555, 0, "0", *this};
  Option soundVolume{"soundVolume", 12556, 0, "50", *this};
  Option softSounds{"softSounds", 12559, Option::Switch, "?3", *this};
  Option defaultBkg{"defaultBkg", 0, Option::List, "", *this};
  Option bkgImageFile{"bkgImageFile", 0, 0, "", *this};
  Option canUndoAllMoves{"canUndoAllMoves", 13154, 0, "0", *this};
  Option scatterNoAnim{"scatterNoAnim", 13150, 0, "0", *this};
  // 3840 is 0xF00, bits 8 to 11. The 1536 of the next option is 0x600, bits 9 and 10, so its bits
  // are a subset of these.
  Option scatterFlagsCtl{"scatterFlagsCtl", 0, 0, 3840, *this};
  Option scatterFlagsAlt{"scatterFlagsAlt", 0, 0, 1536, *this};
  Option scatterByColor{"scatterByColor", 13509, Option::Switch, "0", *this};
  Option giftEulaAgree{"giftEulaAgree", 0, Option::Switch, "0", *this};
  Option kwcloudOptout{"kwcloudOptout", 12621, Option::Switch, "0", *this};
  Option rankingOptoutAll{"rankingOptoutAll", 12766, Option::Switch, "0", *this};
  Option independentSaveds{"independentSaveds", 12611, 0, "0", *this};
  Option modeDisplayShelves{"modeDisplayShelves", 13317, 0, "f0l1p1P1s2", *this};
  Option viewInGallery{"viewInGallery", 12598, 0, 1, *this};
  Option startGalleryViewShelves{"startGalleryViewShelves", 12603, 0, "1", *this};
  Option downloadPacksMystery{"downloadPacksMystery", 12604, 0, 0, *this};
  // 32770 is 0x8002, above the 32767 that a signed 16-bit integer can hold, so keep it in an int.
  Option sortOwnedPacks{"sortOwnedPacks", 12605, 0, 32770, *this};
  Option confirmAddingLabels{"confirmAddingLabels", 12610, 0, 0, *this};
  Option scaleThumbnails{"scaleThumbnails", 12616, 0, "90", *this};
  Option pauseWhenInactive{"pauseWhenInactive", 12620, Option::Switch, "0", *this};
  // Read through GetPiecesLevels: "100, 250" is cut into "100" and " 250", and trimming the second
  // part gives the numbers 100 and 250.
  Option piecesLevel{"piecesLevel", 13014, 0, "", *this};
  Option fSizeFrameCompleted{"fSizeFrameCompleted", 13171, 0, "40", *this};
  Option modeTablet{"modeTablet", 13172, Option::Switch, "0", *this};
  Option disableModeTablet{"disableModeTablet", 13173, Option::Switch, "1", *this};
  Option scaleHiRes{"scaleHiRes", 13174, 0, "", *this};
  Option scaleHiResFont{"scaleHiResFont", 13175, 0, "", *this};
};
