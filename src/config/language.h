#ifndef CONFIG_LANGUAGE_H
#define CONFIG_LANGUAGE_H
// Translation hooks (this build has no translations) and the INI entry point
// every configuration module reads its files through.

#include "common.h"
#include "config/ini.h"

// Parses filename with handler (see ini_parse); all configuration readers call this one.
int CONFIG_IniParse(const char *filename, ini_handler_fn handler, void *user);
// Selects user-interface language idx (0 = built-in texts); nothing to load in this build.
void CONFIG_ReadLang(u32 idx);
// Switches translation on (1) or off (0); brackets file writing. Nothing to switch in this build.
void CONFIG_EnableLanguage(int state);

#endif
