// The member tables of clsInstrument: every value and change flag of the model in one place.
// Accessors, storage, defaults, ClearDatas and SetChangeFlags are generated from these lists;
// clsInstrument.h explains the naming of what comes out.
//
// Columns:
//   Type   Text (QString), Int (int16_t), Long (int32_t), Single (float), Date (OleDate), Bool
//   Flag   the stem of the Change_ flag that a set raises (Change_<Flag>), or None
//   Reset  Reset: ClearDatas writes Default; Keep: ClearDatas leaves the value alone
//   Kind   Plain; Secret (a password of the instrument: generic dumps mask it);
//          IdUser / IdStation / IdSerial (trimmed, dashes when blank, on set and on get);
//          OnChange (the flag is raised only when the value differs)
//   Rule   per-gas members: Guarded (channels 0..1; outside ignored, get reads 0/empty/False)
//          or Unguarded (records 0..2; outside throws clsInstrument::IndexError)
//   Group  flags: Covered (SetChangeFlags gives pFlag), ById (gets pIDflag),
//          NotCovered (only its own set and its value's set change it)
#pragma once

// X(Name, Type, Flag, Reset, Default, Kind)
#define ZL4_INSTRUMENT_WIDE_MEMBERS(X)                                                   \
    /* identity, program numbers, checksums */                                           \
    X(SerialNo, Text, SerialNo, Reset, Dashes(kSerialLength), IdSerial)                              \
    X(StationID, Text, StationID, Reset, Dashes(kIdLength), IdStation)                           \
    X(UserID, Text, UserID, Reset, Dashes(kIdLength), IdUser)                                    \
    X(DummySerial, Text, DummySerial, Reset, Dashes(kSerialLength), Plain)                           \
    X(IRDummySerial, Text, IRDummySerial, Reset, Dashes(kSerialLength), Plain)                       \
    X(SpecType, Text, SpecType, Reset, QStringLiteral("0"), Plain)                       \
    X(SpecNo, Text, SpecNo, Keep, QString(), Plain)                                      \
    X(HcTableNo, Int, HcTableNo, Keep, 0, Plain)                                         \
    X(VN, Text, None, Reset, QString(), Plain)                                           \
    X(U2, Text, None, Keep, QString(), Plain)                                            \
    X(RomNumber, Long, None, Reset, 0, Plain)                                            \
    X(SUM, Text, None, Keep, QString(), Plain)                                           \
    X(SUBRomNumber, Text, None, Reset, QString(), Plain)                                 \
    X(SUBSUM, Text, None, Keep, QString(), Plain)                                        \
    X(IRRomNumber, Text, None, Reset, QString(), Plain)                                  \
    X(IRSUM, Text, None, Keep, QString(), Plain)                                         \
    /* clock and live values */                                                          \
    X(SysDate, Date, None, Reset, 0.0, Plain)                                            \
    X(SysDateOffset, Date, None, Reset, 0.0, Plain)                                      \
    X(Status, Text, None, Reset, QString(), Plain)                                       \
    X(AlarmNo, Text, None, Reset, QString(), Plain)                                      \
    X(Volt, Single, None, Reset, 0.0f, Plain)                                            \
    X(AdrealValue, Long, None, Keep, 0, Plain)                                           \
    X(FlowValue, Int, None, Keep, 0, Plain)                                              \
    X(SHmode, Int, None, Keep, 0, Plain)                                                 \
    /* logging and display */                                                            \
    X(Intervals, Int, Interval, Reset, 0, OnChange)                                      \
    X(LogOverWrite, Int, LogOverWrite, Reset, 0, Plain)                                  \
    X(dlogOnOff, Int, dlogOnOff, Reset, 0, Plain)                                        \
    X(LunchBreak, Int, LunchBreak, Keep, 0, Plain)                                       \
    X(DateDispType, Int, DateDispType, Reset, 0, Plain)                                  \
    X(LcdBackLight, Int, LcdBackLight, Reset, 1, Plain)                                  \
    X(autoBackLight, Int, autoBackLight, Reset, 1, Plain)                                \
    X(LcdContrast, Int, LcdContrast, Keep, 0, Plain)                                     \
    X(LCDInverse, Int, LCDInverse, Reset, 0, Plain)                                      \
    X(Inverse, Int, Inverse, Reset, 0, Plain)                                            \
    X(DispID, Int, DispID, Keep, 0, Plain)                                               \
    X(PeakBar, Int, PeakBar, Reset, 0, Plain)                                            \
    X(RemainTimeDisp, Int, RemainTimeDisp, Reset, 0, Plain)                              \
    X(SettingAtDispOnOff, Int, SettingAtDispOnOff, Reset, 0, Plain)                      \
    X(LangType, Int, LangType, Reset, 0, Plain)                                          \
    X(LeakCOdisp, Int, LeakCOdisp, Reset, 0, Plain)                                      \
    X(KeySound, Int, KeySound, Reset, 0, Plain)                                          \
    /* alarms */                                                                         \
    X(AlarmMode, Int, AlarmMode, Reset, 0, Plain)                                        \
    X(AlarmOnOff, Int, AlarmOnOff, Reset, 1, Plain)                                      \
    X(AlarmO2, Int, AlarmO2, Reset, 1, Plain)                                            \
    X(AM, Int, AM, Reset, 0, Plain)                                                      \
    X(StelTwaOnOff, Int, StelTwaOnOff, Reset, 1, Plain)                                  \
    X(AlarmSilence, Int, AlarmSilence, Keep, 0, Plain)                                   \
    X(Confirmation, Int, Confirmation, Keep, 0, Plain)                                   \
    X(ConfirmationTime, Int, ConfirmationTime, Keep, 0, Plain)                           \
    X(Stealth, Int, Stealth, Reset, 0, Plain)                                            \
    X(StealthMoter, Int, Stealth, Reset, 0, Plain)                                       \
    X(ManDown, Int, ManDown, Reset, 0, Plain)                                            \
    X(ManDown1, Int, ManDown1, Reset, 0, Plain)                                          \
    X(ManDown2, Int, ManDown2, Reset, 0, Plain)                                          \
    X(ManDown3, Int, ManDown3, Reset, 0, Plain)                                          \
    X(Panic, Int, Panic, Reset, 0, Plain)                                                \
    /* calibration and zero */                                                           \
    X(CalLimit, Int, CalLimit, Reset, 1, Plain)                                          \
    X(DispCalLimit, Int, DispCalLimit, Reset, 0, Plain)                                  \
    X(CalCheck, Int, CalCheck, Reset, 0, Plain)                                          \
    X(CalCheckALL, Int, CalCheckALL, Reset, 1, Plain)                                    \
    X(CalInitialGo, Int, CalInitialGo, Reset, -1, Plain)                                 \
    X(AutoZero, Int, AutoZero, Reset, 0, Plain)                                          \
    X(DemandZero, Int, DemandZero, Reset, 0, Plain)                                      \
    X(SpanAllowance, Int, SpanAllowance, Reset, 0, Plain)                                \
    /* bump test */                                                                      \
    X(BumpFunction, Int, BumpFunction, Reset, 1, Plain)                                  \
    X(BumpLimit, Int, BumpLimit, Keep, 0, Plain)                                         \
    X(DispBumpLimit, Int, DispBumpLimit, Keep, 0, Plain)                                 \
    X(BumpCheck, Int, BumpCheck, Keep, 0, Plain)                                         \
    X(BumpCheckALL, Int, BumpCheckALL, Reset, 1, Plain)                                  \
    X(BumpInitialGo, Int, BumpInitialGo, Reset, -1, Plain)                               \
    X(BumpTime, Int, BumpTime, Reset, 2, Plain)                                          \
    X(BumpThreshold, Int, BumpThreshold, Reset, 1, Plain)                                \
    X(BumpFailAfter, Int, BumpFailAfter, Reset, 1, Plain)                                \
    X(BumpFailCalTime, Int, BumpFailCalTime, Reset, 0, Plain)                            \
    X(BumpFailBehavior, Int, BumpFailBehavior, Reset, 0, Plain)                          \
    /* maintenance and passwords */                                                      \
    X(MainteDays, Int, MainteDays, Reset, 365, Plain)                                    \
    X(MainteDisp, Int, MainteDisp, Reset, 0, Plain)                                      \
    X(MainteAct, Int, MainteAct, Reset, 0, Plain)                                        \
    X(MainteCheck, Int, MainteCheck, Reset, 1, Plain)                                    \
    X(UseUserPassword, Int, UseUserPassword, Reset, 0, Plain)                            \
    X(UserPassword2, Text, UserPassword2, Reset, InstrumentDefaults::UserPassword(), Secret) \
    X(UseMaintePassword, Int, UseMaintePassword, Reset, 1, Plain)                        \
    X(MaintePassword, Text, MaintePassword, Reset, InstrumentDefaults::MaintePassword(), Secret) \
    X(PasswordProtect, Int, PasswordProtect, Reset, 0, Plain)                            \
    X(PasswordStr, Text, PasswordStr, Reset, InstrumentDefaults::UserPassword(), Secret) \
    /* sensor, pump, communication */                                                    \
    X(LongLife, Int, LongLife, Reset, 0, Plain)                                          \
    X(LELType, Int, LELType, Reset, 0, Plain)                                            \
    X(IRRange, Int, IRRange, Reset, 0, Plain)                                            \
    X(Lc_PpmAuto, Int, Lc_PpmAuto, Reset, 0, Plain)                                      \
    X(FlowLevel, Long, FlowLevel, Keep, 0, Plain)                                        \
    X(pressOffset, Int, pressOffset, Keep, 0, Plain)                                     \
    X(Battery, Int, Battery, Keep, 0, Plain)                                             \
    X(ABdata, Int, ABdata, Reset, 0, Plain)                                              \
    X(RA, Int, RA, Reset, 0, Plain)                                                      \
    X(BLE, Int, BLE, Reset, 0, Plain)                                                    \
    X(IrDAany, Int, IrDAany, Reset, 0, Plain)                                            \
    /* service values */                                                                 \
    X(MessageString, Text, None, Reset, QString(), Plain)                                \
    X(FailLine, Text, None, Keep, QString(), Plain)                                      \
    X(CommFlags, Bool, None, Reset, false, Plain)                                        \
    X(ImportFlag, Int, None, Keep, 0, Plain)                                             \
    X(Key, Text, None, Reset, QString(), Plain)

// The instrument-wide change flags in the order SetChangeFlags assigns them. F(Name, Group)
#define ZL4_INSTRUMENT_WIDE_FLAGS(F)                                                     \
    F(IRDummySerial, Covered) F(DummySerial, Covered) F(SerialNo, Covered)               \
    F(UserID, ById) F(StationID, ById)                                                   \
    F(CalGroup, Covered) F(SpecNo, Covered) F(HcTableNo, Covered) F(AlarmMode, Covered)  \
    F(LCDInverse, Covered) F(LongLife, Covered) F(LELType, Covered) F(AM, Covered)       \
    F(Stealth, Covered) F(BLE, Covered) F(IrDAany, Covered) F(ABdata, Covered)           \
    F(RA, Covered) F(IRRange, Covered) F(LangType, Covered) F(Interval, Covered)         \
    F(DispID, Covered) F(DispCalLimit, Covered) F(CalCheck, Covered) F(CalLimit, Covered) \
    F(CalCheckALL, Covered) F(LunchBreak, Covered) F(AlarmSilence, Covered)              \
    F(Confirmation, Covered) F(ConfirmationTime, Covered) F(LogOverWrite, Covered)       \
    F(LcdBackLight, Covered) F(autoBackLight, Covered) F(AlarmOnOff, Covered)            \
    F(StelTwaOnOff, Covered) F(BumpFunction, Covered) F(DispBumpLimit, Covered)          \
    F(BumpLimit, Covered) F(BumpCheck, Covered) F(BumpCheckALL, Covered)                 \
    F(BumpTime, Covered) F(BumpThreshold, Covered) F(BumpFailAfter, Covered)             \
    F(BumpFailCalTime, Covered) F(BumpInitialGo, Covered) F(CalInitialGo, Covered)       \
    F(MainteDays, Covered) F(MainteDisp, Covered) F(MainteAct, Covered)                  \
    F(MainteCheck, Covered) F(LcdContrast, Covered) F(AlarmO2, Covered)                  \
    F(SpecType, Covered) F(dlogOnOff, Covered) F(SettingAtDispOnOff, Covered)            \
    F(PeakBar, Covered) F(LeakCOdisp, Covered) F(Lc_PpmAuto, Covered) F(IsCustom, Covered) \
    F(Battery, Covered) F(Inverse, Covered) F(RemainTimeDisp, Covered)                   \
    F(KeySound, Covered) F(ManDown, Covered) F(Panic, Covered) F(ManDown1, Covered)      \
    F(ManDown2, Covered) F(ManDown3, Covered) F(DateDispType, Covered)                   \
    F(AutoZero, Covered) F(DemandZero, Covered) F(UseUserPassword, Covered)              \
    F(UserPassword2, Covered) F(UseMaintePassword, Covered) F(MaintePassword, Covered)   \
    F(PasswordProtect, Covered) F(PasswordStr, Covered) F(SpanAllowance, Covered)        \
    F(BumpFailBehavior, Covered) F(ZeroFollower, Covered) F(ZeroSuppress, Covered)       \
    F(FlowLevel, NotCovered) F(pressOffset, NotCovered)

// The fields of one gas record. G(Name, Type, Rule, Flag, Reset, Default)
// Reset applies to channels 0 and 1 only; record 2 is never reset.
#define ZL4_INSTRUMENT_GAS_MEMBERS(G)                                                    \
    G(TableNo, Int, Guarded, None, Reset, 0)                                             \
    G(gasName, Text, Guarded, None, Reset, QString())                                    \
    G(GasDesit, Single, Guarded, None, Reset, 0.0f)                                      \
    G(GasPoint, Int, Guarded, GasPoint, Reset, -101)                                     \
    G(GasUnit, Text, Guarded, None, Reset, QString())                                    \
    G(GasFullScale, Single, Guarded, None, Reset, -101.0f)                               \
    G(GasEnabled, Bool, Guarded, GasEnable, Reset, false)                                \
    G(Warning, Single, Unguarded, Warn, Reset, -101.0f)                                  \
    G(Alarm, Single, Unguarded, Alarm, Reset, -101.0f)                                   \
    G(AlarmH, Single, Unguarded, AlarmH, Keep, 0.0f)                                     \
    G(Stel, Single, Unguarded, Stel, Reset, -101.0f)                                     \
    G(Twa, Single, Unguarded, Twa, Reset, -101.0f)                                       \
    G(AlarmLoLimit, Single, Unguarded, AlarmLoLimit, Keep, 0.0f)                         \
    G(AlarmHiLimit, Single, Unguarded, AlarmHiLimit, Keep, 0.0f)                         \
    G(StelLoLimit, Single, Unguarded, StelLoLimit, Keep, 0.0f)                           \
    G(StelHiLimit, Single, Unguarded, StelHiLimit, Keep, 0.0f)                           \
    G(TWALoLimit, Single, Unguarded, TWALoLimit, Keep, 0.0f)                             \
    G(TWAHiLimit, Single, Unguarded, TWAHiLimit, Keep, 0.0f)                             \
    G(CalLoLimit, Single, Unguarded, CalLoLimit, Keep, 0.0f)                             \
    G(CalHiLimit, Single, Unguarded, CalHiLimit, Keep, 0.0f)                             \
    G(CalibDate, Date, Guarded, None, Reset, -101.0)                                     \
    G(CalibBefore, Single, Guarded, None, Reset, -101.0f)                                \
    G(CalibAfter, Single, Guarded, None, Reset, -101.0f)                                 \
    G(AutoCalib, Single, Guarded, AutoCal, Reset, -101.0f)                               \
    G(SpanData, Single, Guarded, SpanData, Reset, -101.0f)                               \
    G(BumpDates, Date, Guarded, None, Keep, 0.0)                                         \
    G(BumpResult, Single, Guarded, None, Keep, 0.0f)                                     \
    G(BumpConcentration, Single, Guarded, None, Keep, 0.0f)                              \
    G(QDKBumpSno, Text, Guarded, None, Keep, QString())                                  \
    G(QDKCalSno, Text, Guarded, None, Keep, QString())                                   \
    G(MainteDate, Text, Guarded, MainteDate, Reset, QStringLiteral("000101"))            \
    G(SensorDate, Text, Guarded, SensorDate, Reset, QStringLiteral("000101"))            \
    G(OverScale, Int, Guarded, OverScale, Reset, 0)                                      \
    G(Ratio, Single, Guarded, Ratio, Reset, -101.0f)                                     \
    G(GasFullScale_l, Single, Guarded, None, Reset, -101.0f)                             \
    G(GasDigit_l, Single, Guarded, None, Reset, -101.0f)                                 \
    G(GasPoint_l, Int, Guarded, None, Reset, -101)                                       \
    G(GasUnit_l, Text, Guarded, None, Reset, QStringLiteral("-101"))                     \
    G(Factor_l, Single, Guarded, None, Reset, -101.0f)                                   \
    G(WarnIsLo, Bool, Guarded, None, Keep, false)                                        \
    G(AlarmIsLo, Bool, Guarded, None, Keep, false)                                       \
    G(StelIsLo, Bool, Guarded, None, Keep, false)                                        \
    G(TwaIsLo, Bool, Guarded, None, Keep, false)                                         \
    G(AutoCalIsLo, Bool, Guarded, None, Keep, false)                                     \
    G(BeforeIsLo, Bool, Guarded, None, Keep, false)                                      \
    G(AfterIsLo, Bool, Guarded, None, Keep, false)                                       \
    G(BumpResultIsLo, Bool, Guarded, None, Keep, false)                                  \
    G(BumpConcentrationIsLo, Bool, Guarded, None, Keep, false)                           \
    G(LogMax, Single, Guarded, None, Keep, 0.0f)                                         \
    G(LogMin, Single, Guarded, None, Keep, 0.0f)                                         \
    G(LogAvr, Single, Guarded, None, Keep, 0.0f)                                         \
    G(LogMaxDate, Date, Guarded, None, Keep, 0.0)                                        \
    G(LogMinDate, Date, Guarded, None, Keep, 0.0)

// The per-gas change flags (guarded, channels 0..1), in the order SetChangeFlags assigns them.
// GF(Name, Group)
#define ZL4_INSTRUMENT_GAS_FLAGS(GF)                                                     \
    GF(GasEnable, Covered) GF(GasPoint, Covered) GF(AutoCal, Covered)                    \
    GF(SpanData, Covered) GF(Ratio, Covered) GF(Warn, Covered) GF(Alarm, Covered)        \
    GF(Stel, Covered) GF(Twa, Covered) GF(Zero, Covered) GF(OverScale, Covered)          \
    GF(MainteDate, Covered) GF(SensorDate, Covered) GF(AlarmLoLimit, Covered)            \
    GF(AlarmHiLimit, Covered) GF(StelLoLimit, Covered) GF(StelHiLimit, Covered)          \
    GF(TWALoLimit, Covered) GF(TWAHiLimit, Covered) GF(CalLoLimit, Covered)              \
    GF(CalHiLimit, Covered) GF(AlarmH, NotCovered)

// The gas library row (5 gas positions x 31 rows, unguarded, no flags). L(Name, Type)
#define ZL4_INSTRUMENT_LIBRARY_FIELDS(L)                                                 \
    L(LI_Name3, Text) L(LI_Name, Text) L(LI_FullScale, Single) L(LI_Digit, Single)       \
    L(LI_Point, Int) L(LI_Unit, Text)
