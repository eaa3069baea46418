#ifndef CONFIG_TX_PRIVATE_H
#define CONFIG_TX_PRIVATE_H
// Internals of the transmitter settings shared with tests and fuzzing.

struct Transmitter;

// The defaults CONFIG_LoadTx starts from, before the module wiring and the files.
void tx_set_defaults(struct Transmitter *t);
// Line handlers of tx.ini and hardware.ini (user = a Transmitter record).
int tx_ini_handler(void *user, const char *section, const char *name, const char *value);
int hw_ini_handler(void *user, const char *section, const char *name, const char *value);

#endif
