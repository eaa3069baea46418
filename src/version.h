#ifndef VERSION_H
#define VERSION_H
// The build's version text: the build target, a dash and the source revision.

// At most 32 characters, for example "emu_at9-176841d".
extern char CorvantisVersion[33];

#endif
