#ifndef CONFIG_LANGUAGE_H
#define CONFIG_LANGUAGE_H
// The user-interface language: translation of the built-in English texts
// through one call, loading a translation file from "language/", and the INI
// entry point every configuration module reads its files through.

#include "common.h"
#include "config/ini.h"

// Parses filename with handler (see ini_parse); all configuration readers call this one.
int CONFIG_IniParse(const char *filename, ini_handler_fn handler, void *user);
// Selects user-interface language idx (0 = built-in English, n = the n-th "lang*" file of
// "language/"), sets Transmitter.language and builds the current page again.
void CONFIG_ReadLang(u32 idx);
// Switches translation on (1) or off (0); brackets file writing and untranslated names.
void CONFIG_EnableLanguage(int state);
// Path of language idx (1: the first "lang*" entry of the folder "language") into path; 0 when there is none.
int CONFIG_LanguagePath(u32 idx, char *path, unsigned len);
// Number of "lang*" entries in the folder "language", counting at most max.
int CONFIG_CountLanguages(int max);
// The name of the language in use: "English" or the first line of its file.
const char *CONFIG_LanguageName(void);
// Bytes the loaded-language table takes (fixed; it is static memory).
u32 CONFIG_LanguageMemory(void);
// The translation of the built-in English text str in the loaded language, or str itself.
const char *_tr(const char *str);
// Marks a built-in text that is translated where it is shown (tables of names).
#define _tr_noop(str) (str)

#endif
