/*
 * Implements clsInstrument from the member tables in clsInstrumentMembers.h: each macro expansion
 * over those tables produces the matching Info() row, typed getter and setter. Setters store the
 * value and raise the change flag that the row names, and index rules decide whether a bad index
 * is ignored or throws IndexError. ClearDatas resets the values marked Reset, fills both lists
 * with dashes, resets and re-parses channels 0..1, and then lowers every flag. SetChangeFlags
 * raises or lowers flags by group. Value() and SetValue() dispatch by enum to the same typed
 * accessors, so the generic and typed paths behave the same.
 */
#include "instrument/clsInstrument.h"

#include "core/DatabaseQuery.h"
#include "instrument/modGasCommonInstrument.h"

#include <string>

namespace InstrumentDefaults {
// The instrument's factory values, written back by a reset of the model. Never logged.
QString UserPassword() { return QStringLiteral("8529"); }
QString MaintePassword() { return QStringLiteral("9283"); }
}  // namespace InstrumentDefaults

namespace {

using Inst = clsInstrument;

// Built on first use: a clsInstrument may be constructed during static initialisation.
QString Dashes(int count) { return QString(count, QLatin1Char('-')); }
// A string of 33 '*' that ClearDatas passes to modGasCommon::ParseGasInfo for each channel.
QString EmptyGasInfo() { return QString(33, QLatin1Char('*')); }

// True for the ID kinds, whose values pass through modMain::EmptyIdPlaceholder on read and on
// write.
template <Inst::MemberKind K>
constexpr bool IsIdKind()
{
    return K == Inst::MemberKind::IdUser || K == Inst::MemberKind::IdStation ||
           K == Inst::MemberKind::IdSerial;
}

// The kinds of modMain::EmptyIdPlaceholder: 0 user ID, 1 station ID, 2 serial number.
template <Inst::MemberKind K>
constexpr int32_t PlaceholderKind()
{
    // Only reached from ID kinds, because ReadWide calls it inside an if constexpr on IsIdKind, so
    // the final 2 stands for IdSerial.
    return K == Inst::MemberKind::IdUser ? 0 : K == Inst::MemberKind::IdStation ? 1 : 2;
}

// Used both by the generated getters and by the setters of ID kinds, so a stored ID and a read ID
// are normalised the same way; every other kind passes through unchanged.
template <Inst::MemberKind K, typename T>
T ReadWide(const T& stored)
{
    if constexpr (IsIdKind<K>())
        return modMain::EmptyIdPlaceholder(stored, PlaceholderKind<K>());
    else
        return stored;
}

// Int and Long are widened to int for QVariant. Float uses fromValue so the variant keeps the
// float type. These overloads build the Info() defaults and the results of Value().
QVariant ToVariant(const QString& v) { return v; }
QVariant ToVariant(int16_t v) { return static_cast<int>(v); }
QVariant ToVariant(int32_t v) { return static_cast<int>(v); }
QVariant ToVariant(float v) { return QVariant::fromValue(v); }
QVariant ToVariant(double v) { return v; }
QVariant ToVariant(bool v) { return v; }

// A type not matched above is read with toInt() and then static_cast to T; a variant that is not a
// number reads 0.
template <typename T>
T FromVariant(const QVariant& v)
{
    if constexpr (std::is_same_v<T, QString>)
        return v.toString();
    else if constexpr (std::is_same_v<T, bool>)
        return v.toBool();
    else if constexpr (std::is_same_v<T, float>)
        return v.toFloat();
    else if constexpr (std::is_same_v<T, double>)
        return v.toDouble();
    else
        return static_cast<T>(v.toInt());
}

// Guarded members accept only channels 0..1 and return false outside them, so the caller reads a
// default or skips the store. Unguarded members accept records 0..2 and throw instead. For
// example, Index 2 returns false for a guarded member, but reaches record 2 for an unguarded one.
template <Inst::IndexRule R>
bool CheckGasIndex(int Index, const char* member)
{
    if constexpr (R == Inst::IndexRule::Guarded) {
        return Index >= 0 && Index < Inst::kGasChannels;
    } else {
        if (Index < 0 || Index >= Inst::kGasRecords)
            throw Inst::IndexError(member, Index);
        return true;
    }
}

// Throws before any read or store, naming the accessor. The library, GetTableNo and the limit and
// analog arrays use this check.
void CheckBound(int Index, int size, const char* member)
{
    if (Index < 0 || Index >= size)
        throw Inst::IndexError(member, Index);
}

// The usable count is smaller than the storage of the lists and CalGroup, which hold one extra
// slot, so that last slot is never reachable.
bool InList(int Index, int usable) { return Index >= 0 && Index < usable; }

}  // namespace

// The message reads, for example, "index out of range: Warning(3)".
clsInstrument::IndexError::IndexError(const char* member, int index)
    : std::out_of_range(std::string("index out of range: ") + member + "(" + std::to_string(index) + ")"),
      member_(member),
      index_(index)
{
}

// ---- tables ---------------------------------------------------------------------------

const clsInstrument::MemberInfo& clsInstrument::Info(Member m)
{
    // The table and the Member enum are expanded from the same macro list, so they are in the same
    // order and Member::Name indexes its own row. Each default is cast to the member's type before
    // ToVariant.
    static const MemberInfo table[] = {
#define ZL4_INFO_WIDE(Name, Type, FlagStem, Reset, Default, Kind)                            \
    {#Name, ValueType::Type, Flag::FlagStem, ResetRule::Reset,                               \
     ToVariant(static_cast<clsInstrument::Type>(Default)), MemberKind::Kind},
        ZL4_INSTRUMENT_WIDE_MEMBERS(ZL4_INFO_WIDE)
#undef ZL4_INFO_WIDE
    };
    // No range check, so m must be a real member and not Member::Count.
    return table[static_cast<int>(m)];
}

const clsInstrument::GasMemberInfo& clsInstrument::Info(GasMember m)
{
    static const GasMemberInfo table[] = {
#define ZL4_INFO_GAS(Name, Type, Rule, FlagStem, Reset, Default)                            \
    {#Name, ValueType::Type, IndexRule::Rule, GasFlag::FlagStem, ResetRule::Reset,          \
     ToVariant(static_cast<clsInstrument::Type>(Default))},
        ZL4_INSTRUMENT_GAS_MEMBERS(ZL4_INFO_GAS)
#undef ZL4_INFO_GAS
    };
    return table[static_cast<int>(m)];
}

const clsInstrument::FlagInfo& clsInstrument::Info(Flag f)
{
    static const FlagInfo table[] = {
#define ZL4_INFO_FLAG(Name, Group) {"Change_" #Name, FlagGroup::Group},
        ZL4_INSTRUMENT_WIDE_FLAGS(ZL4_INFO_FLAG)
#undef ZL4_INFO_FLAG
    };
    static const FlagInfo none{"", FlagGroup::NotCovered};
    // Flag::None and Flag::Count fall outside the table and share the nameless NotCovered entry.
    return IsWideFlag(f) ? table[static_cast<int>(f)] : none;
}

const clsInstrument::FlagInfo& clsInstrument::Info(GasFlag f)
{
    static const FlagInfo table[] = {
#define ZL4_INFO_GFLAG(Name, Group) {"Change_" #Name, FlagGroup::Group},
        ZL4_INSTRUMENT_GAS_FLAGS(ZL4_INFO_GFLAG)
#undef ZL4_INFO_GFLAG
    };
    static const FlagInfo none{"", FlagGroup::NotCovered};
    const int i = static_cast<int>(f);
    // The same fallback for GasFlag, checked by integer range.
    return i >= 0 && i < kGasFlagCount ? table[i] : none;
}

clsInstrument::clsInstrument() { ClearDatas(); }

// Members whose table flag is None call this with Flag::None, which changes nothing.
void clsInstrument::RaiseFlag(Flag f)
{
    if (f != Flag::None)
        wideFlags_[static_cast<size_t>(f)] = true;
}

// ---- instrument-wide accessors ----------------------------------------------------------

#define ZL4_IMPL_WIDE(Name, Type, FlagStem, Reset, Default, Kind)                            \
    clsInstrument::Type clsInstrument::Name() const                                           \
    {                                                                                         \
        return ReadWide<MemberKind::Kind>(w_.Name);                                           \
    }                                                                                         \
    void clsInstrument::Set##Name(const Type& vData)                                          \
    {                                                                                         \
        if constexpr (MemberKind::Kind == MemberKind::OnChange) {                             \
            if (w_.Name == vData)                                                             \
                return;                                                                       \
        }                                                                                     \
        if constexpr (IsIdKind<MemberKind::Kind>())                                           \
            w_.Name = ReadWide<MemberKind::Kind>(vData);                                      \
        else                                                                                  \
            w_.Name = vData;                                                                  \
        RaiseFlag(Flag::FlagStem);                                                            \
    }
// For OnChange members the setter returns before storing or flagging when the value is equal.
// Every other kind stores and raises its flag even when the value is unchanged. For example,
// setting an OnChange member to 5 twice raises its flag only once.
ZL4_INSTRUMENT_WIDE_MEMBERS(ZL4_IMPL_WIDE)
#undef ZL4_IMPL_WIDE

// ---- per-gas accessors --------------------------------------------------------------------

#define ZL4_IMPL_GAS(Name, Type, Rule, FlagStem, Reset, Default)                             \
    clsInstrument::Type clsInstrument::Name(int Index) const                                  \
    {                                                                                         \
        if (!CheckGasIndex<IndexRule::Rule>(Index, #Name))                                    \
            return Type{};                                                                    \
        return gas_[static_cast<size_t>(Index)].Name;                                         \
    }                                                                                         \
    void clsInstrument::Set##Name(int Index, const Type& vData)                               \
    {                                                                                         \
        if (!CheckGasIndex<IndexRule::Rule>(Index, #Name))                                    \
            return;                                                                           \
        GasRecord& record = gas_[static_cast<size_t>(Index)];                                 \
        record.Name = vData;                                                                  \
        if (GasFlag::FlagStem != GasFlag::None)                                               \
            record.flags[static_cast<size_t>(GasFlag::FlagStem)] = true;                      \
    }
ZL4_INSTRUMENT_GAS_MEMBERS(ZL4_IMPL_GAS)
#undef ZL4_IMPL_GAS

bool clsInstrument::FlagValue(GasFlag f, int Index) const
{
    // Gas flags exist only for channels 0..1. Record 2 has a flags array, but no flag accessor
    // reaches it.
    if (!IsChannel(Index) || f == GasFlag::None)
        return false;
    return gas_[static_cast<size_t>(Index)].flags[static_cast<size_t>(f)];
}

void clsInstrument::SetFlagValue(GasFlag f, int Index, bool vData)
{
    if (!IsChannel(Index) || f == GasFlag::None)
        return;
    gas_[static_cast<size_t>(Index)].flags[static_cast<size_t>(f)] = vData;
}

// ---- gas library ----------------------------------------------------------------------------

#define ZL4_IMPL_LIB(Name, Type)                                                              \
    clsInstrument::Type clsInstrument::Name(int gas, int row) const                           \
    {                                                                                         \
        CheckBound(gas, kLibraryGases, #Name);                                                \
        CheckBound(row, kLibraryRows, #Name);                                                 \
        return library_[static_cast<size_t>(gas)][static_cast<size_t>(row)].Name;             \
    }                                                                                         \
    void clsInstrument::Set##Name(int gas, int row, const Type& vData)                        \
    {                                                                                         \
        CheckBound(gas, kLibraryGases, #Name);                                                \
        CheckBound(row, kLibraryRows, #Name);                                                 \
        library_[static_cast<size_t>(gas)][static_cast<size_t>(row)].Name = vData;            \
    }
// Both the gas (0..4) and the row (0..30) are checked, so an IndexError leaves the library
// untouched.
ZL4_INSTRUMENT_LIBRARY_FIELDS(ZL4_IMPL_LIB)
#undef ZL4_IMPL_LIB

clsInstrument::Int clsInstrument::GetTableNo(int GasIndex) const
{
    // GasIndex is checked against the gas records (0..2), which also lie inside the five library
    // positions read below.
    CheckBound(GasIndex, kGasRecords, "GetTableNo");
    const GasRecord& record = gas_[static_cast<size_t>(GasIndex)];
    const auto& rows = library_[static_cast<size_t>(GasIndex)];
    // Returned when no row matches an enabled channel.
    Int result = 1;
    // The search starts at row 0, so a match there returns 0, the same as a channel that is not
    // enabled.
    for (int r = 0; r < kLibraryRows; ++r) {
        const LibraryRow& row = rows[static_cast<size_t>(r)];
        if (row.LI_Name == record.gasName && row.LI_FullScale == record.GasFullScale &&
            row.LI_Unit == record.GasUnit) {
            result = static_cast<Int>(r);
            break;
        }
    }
    // For example, a match at row 4 gives 4, no match gives 1, and a disabled channel gives 0
    // whatever matched.
    return record.GasEnabled ? result : Int(0);
}

// Writes the record's fields directly instead of through the setters, so no change flag is raised.
void clsInstrument::SetGetTableNo(int GasIndex, int TableIndex)
{
    CheckBound(GasIndex, kGasRecords, "GetTableNo");
    CheckBound(TableIndex, kLibraryRows, "GetTableNo");
    const LibraryRow& row = library_[static_cast<size_t>(GasIndex)][static_cast<size_t>(TableIndex)];
    GasRecord& record = gas_[static_cast<size_t>(GasIndex)];
    record.gasName = row.LI_Name;
    record.GasFullScale = row.LI_FullScale;
    record.GasDesit = row.LI_Digit;
    record.GasPoint = row.LI_Point;
    record.GasUnit = row.LI_Unit;
    // Row 0 always disables the channel, and so does any row whose name is ten '*'.
    record.GasEnabled = row.LI_Name != QString(10, QLatin1Char('*')) && TableIndex != 0;
}

// ---- lists and indexed options ----------------------------------------------------------------

QString clsInstrument::StationList(int Index) const
{
    return InList(Index, kListEntries) ? stationList_[static_cast<size_t>(Index)] : QString();
}

// The entry's flag is raised on every set, even when the text is unchanged.
void clsInstrument::SetStationList(int Index, const QString& vData)
{
    if (!InList(Index, kListEntries))
        return;
    stationList_[static_cast<size_t>(Index)] = vData;
    changeStationList_[static_cast<size_t>(Index)] = true;
}

QString clsInstrument::UserList(int Index) const
{
    return InList(Index, kListEntries) ? userList_[static_cast<size_t>(Index)] : QString();
}

void clsInstrument::SetUserList(int Index, const QString& vData)
{
    if (!InList(Index, kListEntries))
        return;
    userList_[static_cast<size_t>(Index)] = vData;
    changeUserList_[static_cast<size_t>(Index)] = true;
}

bool clsInstrument::Change_StationList(int Index) const
{
    // Out of range reads False.
    return InList(Index, kListEntries) && changeStationList_[static_cast<size_t>(Index)];
}

void clsInstrument::SetChange_StationList(int Index, bool vData)
{
    if (InList(Index, kListEntries))
        changeStationList_[static_cast<size_t>(Index)] = vData;
}

bool clsInstrument::Change_UserList(int Index) const
{
    return InList(Index, kListEntries) && changeUserList_[static_cast<size_t>(Index)];
}

void clsInstrument::SetChange_UserList(int Index, bool vData)
{
    if (InList(Index, kListEntries))
        changeUserList_[static_cast<size_t>(Index)] = vData;
}

clsInstrument::Int clsInstrument::CalGroup(int Index) const
{
    return InList(Index, kCalGroups) ? calGroup_[static_cast<size_t>(Index)] : Int(0);
}

// Every entry shares the one instrument-wide CalGroup flag, so a change to any entry marks the
// whole group.
void clsInstrument::SetCalGroup(int Index, Int vData)
{
    if (!InList(Index, kCalGroups))
        return;
    calGroup_[static_cast<size_t>(Index)] = vData;
    RaiseFlag(Flag::CalGroup);
}

clsInstrument::Int clsInstrument::ZeroFollower(int Index) const
{
    return InList(Index, kZeroEntries) ? zeroFollower_[static_cast<size_t>(Index)] : Int(0);
}

// As with CalGroup, both entries raise the single ZeroFollower flag.
void clsInstrument::SetZeroFollower(int Index, Int vData)
{
    if (!InList(Index, kZeroEntries))
        return;
    zeroFollower_[static_cast<size_t>(Index)] = vData;
    RaiseFlag(Flag::ZeroFollower);
}

clsInstrument::Int clsInstrument::ZeroSuppress(int Index) const
{
    return InList(Index, kZeroEntries) ? zeroSuppress_[static_cast<size_t>(Index)] : Int(0);
}

// Both entries raise the single ZeroSuppress flag.
void clsInstrument::SetZeroSuppress(int Index, Int vData)
{
    if (!InList(Index, kZeroEntries))
        return;
    zeroSuppress_[static_cast<size_t>(Index)] = vData;
    RaiseFlag(Flag::ZeroSuppress);
}

clsInstrument::Single clsInstrument::LimitValue(int Index) const
{
    CheckBound(Index, kLimitValues, "LimitValue");
    return limitValue_[static_cast<size_t>(Index)];
}

// Unguarded and unflagged: a bad index throws, and a store raises no flag.
void clsInstrument::SetLimitValue(int Index, Single vData)
{
    CheckBound(Index, kLimitValues, "LimitValue");
    limitValue_[static_cast<size_t>(Index)] = vData;
}

bool clsInstrument::LimitValueIsLo(int Index) const
{
    CheckBound(Index, kLimitValueIsLo, "LimitValueIsLo");
    return limitValueIsLo_[static_cast<size_t>(Index)];
}

// Unguarded and unflagged, like LimitValue.
void clsInstrument::SetLimitValueIsLo(int Index, bool vData)
{
    CheckBound(Index, kLimitValueIsLo, "LimitValueIsLo");
    limitValueIsLo_[static_cast<size_t>(Index)] = vData;
}

clsInstrument::Int clsInstrument::AnalogValue(int Index) const
{
    CheckBound(Index, kAnalogValues, "AnalogValue");
    return analogValue_[static_cast<size_t>(Index)];
}

// Unguarded and unflagged, like LimitValue.
void clsInstrument::SetAnalogValue(int Index, Int vData)
{
    CheckBound(Index, kAnalogValues, "AnalogValue");
    analogValue_[static_cast<size_t>(Index)] = vData;
}

// ---- whole-object operations ----------------------------------------------------------------

void clsInstrument::ResetGasRecord(GasRecord& record)
{
// Only members marked Reset take their default; members marked Keep, and the flags array, are left
// as they are.
#define ZL4_RESET_GAS(Name, Type, Rule, FlagStem, Rst, Default)                              \
    if constexpr (ResetRule::Rst == ResetRule::Reset)                                       \
        record.Name = static_cast<Type>(Default);
    ZL4_INSTRUMENT_GAS_MEMBERS(ZL4_RESET_GAS)
#undef ZL4_RESET_GAS
}

// Every value here is written directly, bypassing the setters, so no flag, placeholder or OnChange
// rule applies.
void clsInstrument::ClearDatas()
{
    // Every instrument-wide value the table marks Reset, written directly (no flag):
    // identity placeholders, program numbers, clock, options, service values.
#define ZL4_RESET_WIDE(Name, Type, FlagStem, Rst, Default, Kind)                             \
    if constexpr (ResetRule::Rst == ResetRule::Reset)                                       \
        w_.Name = static_cast<Type>(Default);
    ZL4_INSTRUMENT_WIDE_MEMBERS(ZL4_RESET_WIDE)
#undef ZL4_RESET_WIDE

    for (int i = 0; i < kCalGroups; ++i)
        calGroup_[static_cast<size_t>(i)] = 0;
    // Only entries 0..127 are filled; the extra storage slot keeps its value.
    for (int i = 0; i < kListEntries; ++i) {
        stationList_[static_cast<size_t>(i)] = Dashes(kIdLength);
        userList_[static_cast<size_t>(i)] = Dashes(kIdLength);
    }
    // The current IDs are copied from list entry 0 without passing through ReadWide.
    w_.StationID = stationList_[0];
    w_.UserID = userList_[0];
    // Entry 0 becomes 1 and entry 1 becomes 0.
    zeroFollower_ = {1, 0};
    zeroSuppress_ = {1, 0};

    // Only channels 0..1 are reset; record 2 keeps whatever it holds.
    for (int g = 0; g < kGasChannels; ++g)
        ResetGasRecord(gas_[static_cast<size_t>(g)]);
    // ParseGasInfo receives this object and may write through its setters.
    for (int g = 0; g < kGasChannels; ++g)
        modGasCommon::ParseGasInfo(EmptyGasInfo(), *this, static_cast<int16_t>(g));

    // This must stay last, so that any flag raised by the steps above is lowered and a cleared
    // instrument reports nothing to send.
    ClearChangeFlags();
}

// Covered flags take pFlag and ById flags take pIDflag, while NotCovered flags keep their value.
// Every list entry takes pIDflag, and per-gas Covered flags on channels 0..1 take pFlag. For
// example, SetChangeFlags(true, false) marks the covered values for sending but no ID or list
// entry.
void clsInstrument::SetChangeFlags(bool pFlag, bool pIDflag)
{
    for (int f = 0; f < kFlagCount; ++f) {
        switch (Info(static_cast<Flag>(f)).group) {
        case FlagGroup::Covered: wideFlags_[static_cast<size_t>(f)] = pFlag; break;
        case FlagGroup::ById: wideFlags_[static_cast<size_t>(f)] = pIDflag; break;
        case FlagGroup::NotCovered: break;
        }
    }
    for (int i = 0; i < kListEntries; ++i) {
        changeStationList_[static_cast<size_t>(i)] = pIDflag;
        changeUserList_[static_cast<size_t>(i)] = pIDflag;
    }
    for (int g = 0; g < kGasChannels; ++g) {
        for (int f = 0; f < kGasFlagCount; ++f) {
            if (Info(static_cast<GasFlag>(f)).group == FlagGroup::Covered)
                gas_[static_cast<size_t>(g)].flags[static_cast<size_t>(f)] = pFlag;
        }
    }
}

// ---- generic access -----------------------------------------------------------------------

QVariant clsInstrument::Value(Member m) const
{
    // Goes through the typed getter, so ID placeholders apply to what is returned.
    switch (m) {
#define ZL4_GET_WIDE(Name, Type, FlagStem, Reset, Default, Kind)                             \
    case Member::Name: return ToVariant(Name());
        ZL4_INSTRUMENT_WIDE_MEMBERS(ZL4_GET_WIDE)
#undef ZL4_GET_WIDE
    case Member::Count: break;
    }
    // Reached only for Member::Count, which gives an invalid QVariant.
    return {};
}

void clsInstrument::SetValue(Member m, const QVariant& vData)
{
    switch (m) {
#define ZL4_SET_WIDE(Name, Type, FlagStem, Reset, Default, Kind)                             \
    case Member::Name: Set##Name(FromVariant<Type>(vData)); return;
        ZL4_INSTRUMENT_WIDE_MEMBERS(ZL4_SET_WIDE)
#undef ZL4_SET_WIDE
    case Member::Count: break;
    }
}

QVariant clsInstrument::Value(GasMember m, int Index) const
{
    // Unguarded gas members may throw IndexError here, and guarded members out of range read the
    // type's default.
    switch (m) {
#define ZL4_GET_GAS(Name, Type, Rule, FlagStem, Reset, Default)                              \
    case GasMember::Name: return ToVariant(Name(Index));
        ZL4_INSTRUMENT_GAS_MEMBERS(ZL4_GET_GAS)
#undef ZL4_GET_GAS
    case GasMember::Count: break;
    }
    return {};
}

void clsInstrument::SetValue(GasMember m, int Index, const QVariant& vData)
{
    switch (m) {
#define ZL4_SET_GAS(Name, Type, Rule, FlagStem, Reset, Default)                              \
    case GasMember::Name: Set##Name(Index, FromVariant<Type>(vData)); return;
        ZL4_INSTRUMENT_GAS_MEMBERS(ZL4_SET_GAS)
#undef ZL4_SET_GAS
    case GasMember::Count: break;
    }
}

QString clsInstrument::DisplayValue(Member m) const
{
    // The mask is returned before the value is read, so a Secret member's text never reaches the
    // result.
    if (Info(m).kind == MemberKind::Secret)
        return QStringLiteral("****");
    return Value(m).toString();
}
