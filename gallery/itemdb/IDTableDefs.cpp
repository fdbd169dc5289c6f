#include "gallery/itemdb/IDTableDefs.h"

// Built during static initialisation in this order, and destroyed in the
// reverse order at exit.

// The index names "name" while the field is "NAME": index fields are looked
// up without regard to case.
const DBTableDef IDContextTable("IDContext", {{"uid", "INT|AUTOINCR"}, {"NAME", "VCHAR(16)"}},
                                {{"name", "0"}});

const DBTableDef IDLabelTable("IDLabel",
                              {{"uid", "INT|AUTOINCR"},
                               {"uidUser", "INT"},
                               {"name", "VCHAR(256)|NOCASE"},
                               {"type", "CHAR(2)"},
                               {"context", "CHAR(8)"},
                               {"attrs", "VCHAR(1024)"}},
                              {{"uidUser+name", "UNIQUE"}});

// No uid column: rows are keyed by the unique index.
const DBTableDef IDGenericRelationTable("IDGenericRelation",
                                        {{"uid1", "INT"}, {"relation", "CHAR(1)"}, {"uid2", "INT"}},
                                        {{"uid1+relation+uid2", "UNIQUE"}, {"uid2", "0"}});

const DBTableDef IDPropTable("IDProp",
                             {{"uid", "INT|AUTOINCR"},
                              {"uidUser", "INT"},
                              {"uidItem", "INT"},
                              {"uidLabel", "INT"},
                              {"value", "VCHAR(256)|NOCASE"}},
                             {{"uidItem", "0"}, {"uidUser+uidLabel", "0"}});

const DBTableDef IDItemTable("IDItem",
                             {{"uid", "INT|AUTOINCR"},
                              {"uidUser", "INT"},
                              {"privacy", "VCHAR(256)"},
                              {"type", "CHAR(2)|NOT_NULL"},
                              {"guid", "TEXT|NOT_NULL"},
                              {"title", "TEXT|NOCASE"},
                              {"dateCreated", "DATETIME"},
                              {"dateUpdated", "DATETIME"},
                              {"path", "VCHAR(1024)"},
                              {"attribs", "VCHAR(1024)"}},
                             {{"guid", "0"}, {"uidUser+type", "0"}});

// The thumbnail store relies on exactly these four columns.
const DBTableDef IDGenericBlobTable("IDGenericBlob",
                                    {{"uidItem", "INT"}, {"type", "CHAR(4)"}, {"guidObj", "TEXT"}, {"data", "BLOB"}},
                                    {{"uidItem+type", "UNIQUE"}});
