// clsInstrument: the in-memory picture of one instrument (identity, options, gas channels,
// station and user lists, gas library, live values) with a change flag for every value that an
// upload can send.
//
// Naming convention (all generated from the tables in clsInstrumentMembers.h):
//   instrument-wide value   Type Name() const;               void SetName(const Type& vData);
//   instrument-wide flag    bool Change_Name() const;        void SetChange_Name(bool vData);
//   per-gas value           Type Name(int Index) const;      void SetName(int Index, const Type& vData);
//   per-gas flag            bool Change_Name(int Index) const; void SetChange_Name(int Index, bool vData);
//   gas library             Type LI_Name(int gas, int row) const; void SetLI_Name(int gas, int row, ...);
//   e.g. inst.SerialNo(), inst.SetSerialNo("X"), inst.Change_SerialNo(), inst.SetChange_SerialNo(false),
//        inst.Warning(0), inst.SetWarning(0, 50.0f), inst.Change_Warn(0).
// The set form of GetTableNo (apply a library row to a channel) is SetGetTableNo(gas, row).
//
// Every value set raises its flag (even when the value did not change); exceptions: Intervals
// raises Change_Interval only on a change; Stealth and StealthMoter share Change_Stealth;
// CalGroup/ZeroFollower/ZeroSuppress entries raise one instrument-wide flag; members whose
// table Flag is None raise nothing. A reader of instrument answers stores through the set and
// then lowers the flag through SetChange_...(false).
//
// Index rules: guarded members (most per-gas values and every per-gas flag: channels 0..1;
// lists 0..127; CalGroup 0..4; ZeroFollower/ZeroSuppress 0..1) ignore a set outside their range
// and read 0, empty text, False or date 0 there. Unguarded members (Warning, Alarm, AlarmH,
// Stel, Twa and the eight limits: records 0..2; LimitValue 0..4; LimitValueIsLo 0..2;
// AnalogValue 0..16; the gas library 0..4 x 0..30) throw clsInstrument::IndexError outside
// their storage and store nothing.
//
// Generic access: the enums Member, Flag, GasMember, GasFlag name every table row; Info() gives
// its name, type, flag, reset rule and default; Value()/SetValue() read and write by enum
// through the same typed accessors (so flags and index rules apply). Members whose Kind is
// Secret (the instrument's passwords) must never be logged: use DisplayValue() for dumps.
#pragma once

#include "core/OleDate.h"
#include "instrument/clsInstrumentMembers.h"

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace db {
class Connection;
}

// Reset values of the instrument's own passwords, kept in one place. Never logged.
namespace InstrumentDefaults {
QString UserPassword();
QString MaintePassword();
}  // namespace InstrumentDefaults

class clsInstrument {
public:
    using Text = QString;
    using Int = int16_t;
    using Long = int32_t;
    using Single = float;
    using Date = OleDate;
    using Bool = bool;

    // An index outside the storage of an unguarded member. Nothing was stored.
    class IndexError : public std::out_of_range {
    public:
        IndexError(const char* member, int index);
        const char* Member() const { return member_; }
        int Index() const { return index_; }

    private:
        const char* member_;
        int index_;
    };

    // Storage sizes.
    static constexpr int kGasRecords = 3;     // records 0..2; channels 0..1 are the gases
    static constexpr int kGasChannels = 2;
    static constexpr int kListEntries = 128;  // usable entries 0..127 (storage holds 129)
    static constexpr int kCalGroups = 5;      // usable entries 0..4 (storage holds 6)
    static constexpr int kZeroEntries = 2;
    static constexpr int kLimitValues = 5;
    static constexpr int kLimitValueIsLo = 3;
    static constexpr int kAnalogValues = 17;
    static constexpr int kLibraryGases = 5;
    static constexpr int kLibraryRows = 31;
    static constexpr int kIdLength = 16;      // station and user IDs
    static constexpr int kSerialLength = 20;

    enum class ValueType { Text, Int, Long, Single, Date, Bool };
    enum class ResetRule { Reset, Keep };
    enum class MemberKind { Plain, Secret, IdUser, IdStation, IdSerial, OnChange };
    enum class IndexRule { Guarded, Unguarded };
    enum class FlagGroup { Covered, ById, NotCovered };

#define ZL4_ENUM_WIDE(Name, Type, Flag, Reset, Default, Kind) Name,
#define ZL4_ENUM_FLAG(Name, Group) Name,
#define ZL4_ENUM_GAS(Name, Type, Rule, Flag, Reset, Default) Name,
    enum class Member { ZL4_INSTRUMENT_WIDE_MEMBERS(ZL4_ENUM_WIDE) Count };
    enum class Flag { ZL4_INSTRUMENT_WIDE_FLAGS(ZL4_ENUM_FLAG) Count, None };
    enum class GasMember { ZL4_INSTRUMENT_GAS_MEMBERS(ZL4_ENUM_GAS) Count };
    enum class GasFlag { ZL4_INSTRUMENT_GAS_FLAGS(ZL4_ENUM_FLAG) Count, None };
#undef ZL4_ENUM_WIDE
#undef ZL4_ENUM_FLAG
#undef ZL4_ENUM_GAS

    static constexpr int kMemberCount = static_cast<int>(Member::Count);
    static constexpr int kFlagCount = static_cast<int>(Flag::Count);
    static constexpr int kGasMemberCount = static_cast<int>(GasMember::Count);
    static constexpr int kGasFlagCount = static_cast<int>(GasFlag::Count);

    struct MemberInfo {
        const char* name;
        ValueType type;
        Flag flag;
        ResetRule reset;
        QVariant defaultValue;
        MemberKind kind;
    };
    struct GasMemberInfo {
        const char* name;
        ValueType type;
        IndexRule rule;
        GasFlag flag;
        ResetRule reset;
        QVariant defaultValue;
    };
    struct FlagInfo {
        const char* name;  // the accessor's name, "Change_..."
        FlagGroup group;
    };

    static const MemberInfo& Info(Member m);
    static const GasMemberInfo& Info(GasMember m);
    static const FlagInfo& Info(Flag f);
    static const FlagInfo& Info(GasFlag f);

    // A new instance runs ClearDatas once.
    clsInstrument();

    // ---- typed accessors -------------------------------------------------------------
#define ZL4_DECL_WIDE(Name, Type, Flag, Reset, Default, Kind) \
    Type Name() const;                                       \
    void Set##Name(const Type& vData);
    ZL4_INSTRUMENT_WIDE_MEMBERS(ZL4_DECL_WIDE)
#undef ZL4_DECL_WIDE

#define ZL4_DECL_FLAG(Name, Group)                                                        \
    bool Change_##Name() const { return wideFlags_[static_cast<size_t>(Flag::Name)]; }   \
    void SetChange_##Name(bool vData) { wideFlags_[static_cast<size_t>(Flag::Name)] = vData; }
    ZL4_INSTRUMENT_WIDE_FLAGS(ZL4_DECL_FLAG)
#undef ZL4_DECL_FLAG

#define ZL4_DECL_GAS(Name, Type, Rule, Flag, Reset, Default) \
    Type Name(int Index) const;                             \
    void Set##Name(int Index, const Type& vData);
    ZL4_INSTRUMENT_GAS_MEMBERS(ZL4_DECL_GAS)
#undef ZL4_DECL_GAS

#define ZL4_DECL_GFLAG(Name, Group)                                                     \
    bool Change_##Name(int Index) const { return FlagValue(GasFlag::Name, Index); }     \
    void SetChange_##Name(int Index, bool vData) { SetFlagValue(GasFlag::Name, Index, vData); }
    ZL4_INSTRUMENT_GAS_FLAGS(ZL4_DECL_GFLAG)
#undef ZL4_DECL_GFLAG

#define ZL4_DECL_LIB(Name, Type)          \
    Type Name(int gas, int row) const;    \
    void Set##Name(int gas, int row, const Type& vData);
    ZL4_INSTRUMENT_LIBRARY_FIELDS(ZL4_DECL_LIB)
#undef ZL4_DECL_LIB

    // ---- lists and indexed options ---------------------------------------------------
    QString StationList(int Index) const;
    void SetStationList(int Index, const QString& vData);
    QString UserList(int Index) const;
    void SetUserList(int Index, const QString& vData);
    bool Change_StationList(int Index) const;
    void SetChange_StationList(int Index, bool vData);
    bool Change_UserList(int Index) const;
    void SetChange_UserList(int Index, bool vData);
    Int CalGroup(int Index) const;
    void SetCalGroup(int Index, Int vData);
    Int ZeroFollower(int Index) const;
    void SetZeroFollower(int Index, Int vData);
    Int ZeroSuppress(int Index) const;
    void SetZeroSuppress(int Index, Int vData);
    Single LimitValue(int Index) const;          // unguarded 0..4
    void SetLimitValue(int Index, Single vData);
    bool LimitValueIsLo(int Index) const;        // unguarded 0..2
    void SetLimitValueIsLo(int Index, bool vData);
    Int AnalogValue(int Index) const;            // unguarded 0..16
    void SetAnalogValue(int Index, Int vData);

    // ---- gas library -----------------------------------------------------------------
    // The library row that describes channel GasIndex: first row whose LI_Name, LI_FullScale
    // and LI_Unit equal the channel's gasName, GasFullScale and GasUnit; 1 when none matches;
    // 0 when the channel is not fitted. GasIndex 0..2 (IndexError otherwise).
    Int GetTableNo(int GasIndex) const;
    // Applies row TableIndex of library position GasIndex to channel GasIndex, raising no flag.
    void SetGetTableNo(int GasIndex, int TableIndex);

    // ---- whole-object operations -----------------------------------------------------
    void ClearDatas();
    void SetChangeFlags(bool pFlag, bool pIDflag);
    void ClearChangeFlags() { SetChangeFlags(false, false); }

    // ---- generic access by table row ---------------------------------------------------
    QVariant Value(Member m) const;
    void SetValue(Member m, const QVariant& vData);  // through the typed set: flag rules apply
    // Flag::None (the flag of a member that raises none) reads False and takes no value.
    bool FlagValue(Flag f) const { return IsWideFlag(f) && wideFlags_[static_cast<size_t>(f)]; }
    void SetFlagValue(Flag f, bool vData)
    {
        if (IsWideFlag(f))
            wideFlags_[static_cast<size_t>(f)] = vData;
    }
    QVariant Value(GasMember m, int Index) const;    // index rules apply (may throw IndexError)
    void SetValue(GasMember m, int Index, const QVariant& vData);
    bool FlagValue(GasFlag f, int Index) const;      // guarded 0..1
    void SetFlagValue(GasFlag f, int Index, bool vData);
    // The value as text for diagnostics; Secret members read "****".
    QString DisplayValue(Member m) const;

    // ---- storage in the database -----------------------------------------------------
    // Replaces this instrument's rows in cLatestHist and (when BumpFunction is 1)
    // cLatestBumpHist, in one transaction. False when there is no database or a statement
    // failed (then nothing changed; errorText receives the reason). The first form uses the
    // program's current database (modMain::OpenDatabase).
    bool HistoryUpdate(QString* errorText = nullptr) const;
    bool HistoryUpdate(const QString& databasePath, QString* errorText = nullptr) const;
    bool HistoryUpdate(db::Connection& conn, QString* errorText = nullptr) const;
    // Fills identity, interval and gas descriptions (records 0..2) from the Log_Head row of
    // SeqNo and Model, raising no flag. False when there is no database or no such row, or a
    // read failed (values stored before the failure keep their new values).
    bool LoadDatabase(int32_t SeqNo, const QString& Model, QString* errorText = nullptr);
    bool LoadDatabase(const QString& databasePath, int32_t SeqNo, const QString& Model,
                      QString* errorText = nullptr);
    bool LoadDatabase(db::Connection& conn, int32_t SeqNo, const QString& Model,
                      QString* errorText = nullptr);

private:
    struct WideValues {
#define ZL4_FIELD_WIDE(Name, Type, Flag, Reset, Default, Kind) Type Name{};
        ZL4_INSTRUMENT_WIDE_MEMBERS(ZL4_FIELD_WIDE)
#undef ZL4_FIELD_WIDE
    };
    struct GasRecord {
#define ZL4_FIELD_GAS(Name, Type, Rule, Flag, Reset, Default) Type Name{};
        ZL4_INSTRUMENT_GAS_MEMBERS(ZL4_FIELD_GAS)
#undef ZL4_FIELD_GAS
        std::array<bool, kGasFlagCount> flags{};
    };
    struct LibraryRow {
#define ZL4_FIELD_LIB(Name, Type) Type Name{};
        ZL4_INSTRUMENT_LIBRARY_FIELDS(ZL4_FIELD_LIB)
#undef ZL4_FIELD_LIB
    };

    static bool IsChannel(int Index) { return Index >= 0 && Index < kGasChannels; }
    static bool IsWideFlag(Flag f) { return static_cast<int>(f) >= 0 && static_cast<int>(f) < kFlagCount; }
    void RaiseFlag(Flag f);
    void ResetGasRecord(GasRecord& record);


    WideValues w_;
    std::array<bool, kFlagCount> wideFlags_{};
    std::array<GasRecord, kGasRecords> gas_{};
    std::array<QString, kListEntries + 1> stationList_{};
    std::array<QString, kListEntries + 1> userList_{};
    std::array<bool, kListEntries + 1> changeStationList_{};
    std::array<bool, kListEntries + 1> changeUserList_{};
    std::array<Int, kCalGroups + 1> calGroup_{};
    std::array<Int, kZeroEntries> zeroFollower_{};
    std::array<Int, kZeroEntries> zeroSuppress_{};
    std::array<Single, kLimitValues> limitValue_{};
    std::array<bool, kLimitValueIsLo> limitValueIsLo_{};
    std::array<Int, kAnalogValues> analogValue_{};
    std::array<std::array<LibraryRow, kLibraryRows>, kLibraryGases> library_{};
};
