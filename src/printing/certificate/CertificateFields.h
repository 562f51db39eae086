// What a calibration certificate shows: the fixed values the preparation fills in, the seven
// texts the user types, the alignment chosen, and the captions of the sheet. The editor shows
// and edits one of these, the store keeps its texts, and the page prints it.
#pragma once

#include <QString>

#include <array>

namespace certificate {

// The seven texts, in the order the store and the page use them.
enum TextBox { LaboName, LaboAddress, Standard, Traceability, Environmental, Observations, Executor };
inline constexpr int kTypedTextCount = 7;
inline constexpr int kGasSlots = 5;

// One gas column of the result table; empty texts for a slot without data.
struct GasSlot {
    QString gas;
    QString range;
    QString concentration;
    QString before;
    QString after;
    QString result;
    bool operator==(const GasSlot&) const = default;
};

struct CertificateFields {
    QString date;          // the calibration's date
    QString number;        // the report number: database identity, "-", running number
    QString serial;
    QString manufacturer;
    QString model;
    QString station;
    QString user;
    std::array<GasSlot, kGasSlots> gases;
    std::array<QString, kTypedTextCount> texts;
    bool centered = false;  // the seven texts centred, else left-aligned
};

// The captions of the sheet, on the editor and the page alike.
inline const std::array<QString, 11> kSectionCaptions{
    QStringLiteral("ISSUE DATE"),          QStringLiteral("LABORATORY NAME"),
    QStringLiteral("LABORATORY ADDRESS"),  QStringLiteral("REPORT NUMBER"),
    QStringLiteral("GAS DETECTOR DATA"),   QStringLiteral("STANDARD OR REGULATION USED"),
    QStringLiteral("TRACEABILITY"),        QStringLiteral("CALIBRATION RESULT"),
    QStringLiteral("ENVIRONMENTAL CONDITIONS"), QStringLiteral("OBSERVATIONS"),
    QStringLiteral("EXECUTOR")};
inline const std::array<QString, 5> kDetectorCaptions{QStringLiteral("Serial"), QStringLiteral("Manufacturer"),
                                                      QStringLiteral("Model"), QStringLiteral("Station ID"),
                                                      QStringLiteral("User ID")};
inline const std::array<QString, 6> kResultCaptions{
    QStringLiteral("GAS"), QStringLiteral("Range"), QStringLiteral("Gas concentration"),
    QStringLiteral("Reading before calibration"), QStringLiteral("Reading after calibration"),
    QStringLiteral("Result")};

inline const QString kManufacturer = QStringLiteral("VELNOR");
inline const QString kModel = QStringLiteral("ZL-4");
inline const QString kPass = QStringLiteral("PASS");
inline const QString kFail = QStringLiteral("FAIL");

}  // namespace certificate
