#pragma once
// The tables of the item store, declared once for the whole program. The main
// database holds IDLabel, IDItem, IDProp, IDRelation (laid out as
// IDGenericRelation) and IDBlob (laid out as IDGenericBlob); the thumbnail
// database holds IDThumb (laid out as IDGenericBlob). No table is made under
// the names IDContext, IDGenericRelation or IDGenericBlob.
//
// The record classes bind their fields to these by position, so the field
// order here is the column order of every stored file: never reorder it.

#include "gallery/itemdb/DBTableDef.h"

extern const DBTableDef IDContextTable;
extern const DBTableDef IDLabelTable;
extern const DBTableDef IDGenericRelationTable;
extern const DBTableDef IDPropTable;
extern const DBTableDef IDItemTable;
extern const DBTableDef IDGenericBlobTable;
