#pragma once
// What the windows that take dropped files share: the files of a drop and
// whether the image engine loads a file of an extension.

#include <QtCore/QStringList>

#include "Ze4/sys/String.h"

class EvnSysDrag;
class ImgEngine;

// The drag's data carries addresses.
bool DragHasUrls(const EvnSysDrag& drag);
// Appends the local path of every address of the drag's data, in order,
// skipping those that name no local file; answers the number of addresses,
// not of paths.
int DroppedFiles(const EvnSysDrag& drag, QStringList& files);
// The extension (without the dot) is one the engine loads, in any case.
bool IsLoadableImageFile(ImgEngine* engine, const String& extension);
