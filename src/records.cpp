// The two global records of the firmware (layouts in config/model.h and config/tx.h).
#include "config/model.h"
#include "config/tx.h"

struct Model Model;
struct Transmitter Transmitter;
