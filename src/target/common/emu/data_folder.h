#ifndef DATA_FOLDER_H
#define DATA_FOLDER_H
// The installed program's data folder: the pilot's own copy of the file
// system, kept apart from the shipped one. An installed program (one whose
// prefix holds share/corvantis/filesystem/at9 beside its bin folder) starts
// without --data in $CORVANTIS_DATA or ~/.local/share/corvantis and fills it
// with the shipped files it does not hold yet; a program run from its build
// tree finds no shipped folder and keeps the current folder as before.

#include <cstddef>

// What one filling of the data folder did.
struct DataFill {
    unsigned copied;        // shipped files copied in
    unsigned failed;        // files or folders that could not be copied (each named on the console)
};

// The shipped folder (<prefix>/share/corvantis) of the program at exe, found
// from the program's own place so that a moved prefix still works: copied
// into buf, 1 when it holds filesystem/at9, else 0.
int DATAFOLDER_FindShipped(const char *exe, char *buf, size_t len);
// DATAFOLDER_FindShipped for the running program.
int DATAFOLDER_Installed(char *buf, size_t len);
// The data folder to use without --data: $CORVANTIS_DATA when set and not
// empty, else $HOME/.local/share/corvantis; 0 when there is neither.
int DATAFOLDER_Default(char *buf, size_t len);
// Makes the folder dir with its missing parents; 1 when it is there.
int DATAFOLDER_Make(const char *dir);
// Copies every file below shipped that data does not have yet into data,
// making the folders it needs. A name that exists in data (a file, a folder,
// a link, even a dangling one) is never replaced or written through, and a
// link or file standing where a folder belongs is left alone with nothing
// copied below it. Each file appears whole under its name or not at all.
struct DataFill DATAFOLDER_Fill(const char *shipped, const char *data);

#endif
