#ifndef PROTOCOLS_H
#define PROTOCOLS_H
// The protocol table: one row per protocol module, in the order of the
// protocol numbers stored in Model.protocol. Everything the firmware knows
// about a protocol is derived from its row: the number constant, the name
// shown and written as "protocol" in the model file, the radio module it
// needs, its channel order and its command handler. Adding a protocol is one
// new module file and one row here (at the end, so stored numbers stay).
//
// Columns: P(constant, name, module, channel order, handler), where module is
// a TxModule (NO_MODULE when no chip is needed) and the channel order one of
// EATRG, TAERG, AETRG (NO_ORDER when the protocol has no fixed stick order).
// Number 0 is PROTOCOL_NONE, "None": no protocol, no module, no handler.

#include "common.h"

// clang-format off
#define PROTOCOL_TABLE(P) \
    P(PROTOCOL_DEVO,      "DEVO",     CYRF6936,  EATRG,    DEVO_Cmds) \
    P(PROTOCOL_WK2801,    "WK2801",   CYRF6936,  EATRG,    WK2x01_Cmds) \
    P(PROTOCOL_WK2601,    "WK2601",   CYRF6936,  EATRG,    WK2x01_Cmds) \
    P(PROTOCOL_WK2401,    "WK2401",   CYRF6936,  EATRG,    WK2x01_Cmds) \
    P(PROTOCOL_DSM2,      "DSM2",     CYRF6936,  TAERG,    DSM2_Cmds) \
    P(PROTOCOL_DSMX,      "DSMX",     CYRF6936,  TAERG,    DSM2_Cmds) \
    P(PROTOCOL_J6PRO,     "J6Pro",    CYRF6936,  AETRG,    J6PRO_Cmds) \
    P(PROTOCOL_FLYSKY,    "Flysky",   A7105,     AETRG,    FLYSKY_Cmds) \
    P(PROTOCOL_AFHDS2A,   "AFHDS-2A", A7105,     AETRG,    AFHDS2A_Cmds) \
    P(PROTOCOL_HUBSAN,    "Hubsan4",  A7105,     AETRG,    HUBSAN_Cmds) \
    P(PROTOCOL_JOYSWAY,   "Joysway",  A7105,     AETRG,    JOYSWAY_Cmds) \
    P(PROTOCOL_FRSKY2WAY, "Frsky",    CC2500,    AETRG,    FRSKY2WAY_Cmds) \
    P(PROTOCOL_FRSKY1WAY, "Frsky-V8", CC2500,    AETRG,    FRSKY1WAY_Cmds) \
    P(PROTOCOL_FRSKYX,    "FrskyX",   CC2500,    AETRG,    FRSKYX_Cmds) \
    P(PROTOCOL_SKYARTEC,  "Skyartec", CC2500,    AETRG,    SKYARTEC_Cmds) \
    P(PROTOCOL_SFHSS,     "S-FHSS",   CC2500,    AETRG,    SFHSS_Cmds) \
    P(PROTOCOL_V202,      "V202",     NRF24L01,  AETRG,    V202_Cmds) \
    P(PROTOCOL_SLT,       "SLT",      NRF24L01,  AETRG,    SLT_Cmds) \
    P(PROTOCOL_HiSky,     "HiSky",    NRF24L01,  AETRG,    HiSky_Cmds) \
    P(PROTOCOL_YD717,     "YD717",    NRF24L01,  AETRG,    YD717_Cmds) \
    P(PROTOCOL_SymaX,     "SymaX",    NRF24L01,  AETRG,    SYMAX_Cmds) \
    P(PROTOCOL_CFlie,     "CFlie",    NRF24L01,  AETRG,    CFlie_Cmds) \
    P(PROTOCOL_H377,      "H377",     NRF24L01,  AETRG,    H377_Cmds) \
    P(PROTOCOL_HM830,     "HM830",    NRF24L01,  TAERG,    HM830_Cmds) \
    P(PROTOCOL_KN,        "KN",       NRF24L01,  TAERG,    KN_Cmds) \
    P(PROTOCOL_ESKY150,   "ESky150",  NRF24L01,  TAERG,    ESKY150_Cmds) \
    P(PROTOCOL_ESKY,      "ESky",     NRF24L01,  AETRG,    ESKY_Cmds) \
    P(PROTOCOL_BLUEFLY,   "BlueFly",  NRF24L01,  AETRG,    BlueFly_Cmds) \
    P(PROTOCOL_CX10,      "CX10",     NRF24L01,  AETRG,    CX10_Cmds) \
    P(PROTOCOL_CG023,     "CG023",    NRF24L01,  AETRG,    CG023_Cmds) \
    P(PROTOCOL_HONTAI,    "HonTai",   NRF24L01,  AETRG,    HonTai_Cmds) \
    P(PROTOCOL_FY326,     "FY326",    NRF24L01,  AETRG,    FY326_Cmds) \
    P(PROTOCOL_BAYANG,    "Bayang",   NRF24L01,  AETRG,    Bayang_Cmds) \
    P(PROTOCOL_H8_3D,     "H8-3D",    NRF24L01,  AETRG,    H8_3D_Cmds) \
    P(PROTOCOL_MJXQ,      "MJXq",     NRF24L01,  AETRG,    MJXq_Cmds) \
    P(PROTOCOL_MT99XX,    "MT99XX",   NRF24L01,  AETRG,    MT99XX_Cmds) \
    P(PROTOCOL_ASSAN,     "ASSAN",    NRF24L01,  AETRG,    ASSAN_Cmds) \
    P(PROTOCOL_FQ777,     "FQ777",    NRF24L01,  AETRG,    FQ777_Cmds) \
    P(PROTOCOL_INAV,      "iNAV",     NRF24L01,  AETRG,    INAV_Cmds) \
    P(PROTOCOL_Q303,      "Q303",     NRF24L01,  AETRG,    Q303_Cmds) \
    P(PROTOCOL_PPM,       "PPM",      NO_MODULE, NO_ORDER, PPMOUT_Cmds) \
    P(PROTOCOL_USBHID,    "USBHID",   NO_MODULE, NO_ORDER, USBHID_Cmds) \
    P(PROTOCOL_TESTRF,    "TESTRF",   NO_MODULE, NO_ORDER, TESTRF_Cmds)
// clang-format on

enum Protocols : u32 {
    PROTOCOL_NONE = 0,
#define PROTOCOL_ENUM_ROW(id, name, module, order, handler) id,
    PROTOCOL_TABLE(PROTOCOL_ENUM_ROW)
#undef PROTOCOL_ENUM_ROW
    PROTOCOL_COUNT,
};
// The numbers of the first and last protocol of each chip family, and the three without a chip.
static_assert(PROTOCOL_DEVO == 1 && PROTOCOL_J6PRO == 7 && PROTOCOL_FLYSKY == 8 && PROTOCOL_JOYSWAY == 11);
static_assert(PROTOCOL_FRSKY2WAY == 12 && PROTOCOL_SFHSS == 16 && PROTOCOL_V202 == 17 && PROTOCOL_Q303 == 40);
static_assert(PROTOCOL_PPM == 41 && PROTOCOL_USBHID == 42 && PROTOCOL_TESTRF == 43);

// Transmit power levels.
enum TxPower : u32 {
    TXPOWER_100uW = 0,
    TXPOWER_300uW,
    TXPOWER_1mW,
    TXPOWER_3mW,
    TXPOWER_10mW,
    TXPOWER_30mW,
    TXPOWER_100mW,
    TXPOWER_150mW,
    TXPOWER_LAST,
};

// Transceiver module index (Transmitter.module_enable and friends).
enum TxModule {
    CYRF6936 = 0,
    A7105 = 1,
    CC2500 = 2,
    NRF24L01 = 3,
    MULTIMOD = 4,
    TX_MODULE_LAST = 5,
};
// The module and channel-order columns of a protocol that needs no chip and has no stick order.
#define NO_MODULE TX_MODULE_LAST
#define NO_ORDER nullptr

#endif
