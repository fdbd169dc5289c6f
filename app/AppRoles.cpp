/*
 * Keeps one program-wide set of role pointers and turns an empty slot into that role's null object
 * at each call, so a caller needs no null test and a later Install shows at its next call.
 */
#include "app/AppSeams.h"

namespace {
AppRoleSet installed;
}  // namespace

CatalogueDatabase& AppRoles::Catalogue() { return RoleOrNull<NullCatalogueDatabase>(installed.catalogue); }
MessageStore& AppRoles::Messages() { return RoleOrNull<NullMessageStore>(installed.messages); }
WebClient& AppRoles::Web() { return RoleOrNull<NullWebClient>(installed.web); }
VersionReport& AppRoles::Versions() { return RoleOrNull<NullVersionReport>(installed.versions); }
SoundOutput& AppRoles::Sound() { return RoleOrNull<NullSoundOutput>(installed.sound); }

void AppRoles::Install(const AppRoleSet& roles) { installed = roles; }

const AppRoleSet& AppRoles::Installed() { return installed; }
