#ifndef TESTS_SUPPORT_SAVE_FAULT_H
#define TESTS_SUPPORT_SAVE_FAULT_H
// Faults of the crash-safe save, for the test programs only. They are put in
// at link time (-Wl,--wrap=open,--wrap=fsync,--wrap=rename): the shipped
// emulator is linked without them and has no way to fail on purpose.

enum SaveFault {
    SAVE_FAULT_NONE = 0,
    SAVE_FAULT_CREATE,      // the temporary file cannot be created (an I/O error)
    SAVE_FAULT_WRITE,       // syncing the temporary file fails, as on a full disk
    SAVE_FAULT_STOP,        // the program dies right before the temporary file replaces the old one (exit code 3)
};

// Sets the fault later saves meet. Until it is first called, the environment
// variable CORVANTIS_SAVE_FAULT ("create", "write" or "stop") chooses it.
void test_save_fault(enum SaveFault fault);

#endif
