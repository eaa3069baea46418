// Translation hooks and the INI entry point (see language.h).
#include "config/language.h"

int CONFIG_IniParse(const char *filename, ini_handler_fn handler, void *user)
{
    return ini_parse(filename, handler, user);
}

void CONFIG_ReadLang(u32 idx)
{
    (void)idx;
}

void CONFIG_EnableLanguage(int state)
{
    (void)state;
}
