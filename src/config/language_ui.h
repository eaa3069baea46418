#ifndef CONFIG_LANGUAGE_UI_H
#define CONFIG_LANGUAGE_UI_H
// What the language module needs from the pages, which implement it.

// A new language is loaded: builds the page shown again (nothing before the pages start).
void PAGE_LanguageChanged(void);

#endif
