#ifndef CONFIG_TX_PRIVATE_H
#define CONFIG_TX_PRIVATE_H
// Line handlers of tx.ini and hardware.ini, for tests and fuzzing (user = a Transmitter record).

int tx_ini_handler(void *user, const char *section, const char *name, const char *value);
int hw_ini_handler(void *user, const char *section, const char *name, const char *value);

#endif
