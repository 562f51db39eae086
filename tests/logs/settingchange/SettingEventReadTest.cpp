// The setting-change reader: which of the 40 records of the area it reads, the change rows it
// builds from them (change time, Pno, the setting image as text), the record's bags and what a
// damaged image costs.
#include "core/CommandLine.h"
#include "logs/TaggedValue.h"
#include "logs/settingchange/clsSettingEvents.h"
#include "support/ImageBuilder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace imagetest;

namespace {

QByteArray Blank() { return QByteArray(kImageSize, '\xFF'); }

void Put(QByteArray& image, qint64 at, const QByteArray& bytes) { image.replace(at, bytes.size(), bytes); }

// A record of 160 bytes: its first bytes given, the rest of the setting image 0x00.
QByteArray Record(const QByteArray& head)
{
    QByteArray r = head;
    r.append(QByteArray(160 - r.size(), '\0'));
    return r;
}

OleDate DateOf(int y, int mo, int d, int h, int mi, int s) { return OleDateFromParts(y, mo, d, h, mi, s); }

}  // namespace

TEST(SettingEventRead, AnAreaOfUnwrittenRecordsGivesNoRecordAndSucceeds)
{
    clsSettingEvents events;
    EXPECT_TRUE(events.ReadBinaryImage(Blank()));
    EXPECT_EQ(events.Count(), 0);
    EXPECT_TRUE(events.FailLine().isEmpty());
}

// Only both first bytes 0xFF mark a record as empty.
TEST(SettingEventRead, ARecordIsEmptyOnlyWhenBothFirstBytesAreFF)
{
    struct Case {
        QByteArray first;
        bool read;
    };
    for (const Case& c : {Case{"\xFF\xFF", false}, Case{"\xFF\x00", true}, Case{QByteArray("\x00\xFF", 2), true}}) {
        QByteArray image = Blank();
        Put(image, kSettingFirst + 3 * kSettingRecordSize, Record(c.first));
        clsSettingEvents events;
        ASSERT_TRUE(events.ReadBinaryImage(image));
        ASSERT_EQ(events.Count(), c.read ? 1 : 0) << c.first.toHex().toStdString();
        if (c.read) {
            EXPECT_EQ(events.Item(1)->Key(), QStringLiteral("120880 L"));
        }
    }
}

TEST(SettingEventRead, EveryWrittenRecordBecomesOneChangeRowUnderItsOffset)
{
    ImageBuilder b;
    SettingChangePlan first;
    first.time = {24, 5, 1, 7, 30, 15};
    first.pno = 0x0102;
    b.AddSettingChange(first);
    SettingChangePlan last;
    last.slot = 39;
    last.pno = 0xFFFF;
    last.changes = {{0, QByteArray("\x0A", 1)}, {151, QByteArray("\xFE", 1)}};
    b.AddSettingChange(last);
    const QByteArray image = b.Image();

    clsSettingEvents events;
    ASSERT_TRUE(events.ReadBinaryImage(image));
    const auto& expected = b.Expectation().settingChanges;
    ASSERT_EQ(events.Count(), 2);
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(events.Item(1)->Key(), QStringLiteral("120400 L"));
    EXPECT_EQ(events.Item(2)->Key(), QStringLiteral("126640 L"));
    for (int i = 1; i <= 2; ++i) {
        const clsSettingEvent& e = *events.Item(i);
        const ExpectedSettingChange& x = expected[size_t(i - 1)];
        ASSERT_EQ(e.DataCount(), 1);
        const SettingChangeRow& row = e.Rows()[0];
        EXPECT_EQ(e.Key(), x.key);
        EXPECT_EQ(row.ChangeDate, x.changeDate);
        EXPECT_EQ(row.Pno, x.pno);
        EXPECT_EQ(row.SettingData, x.settingData);
        EXPECT_EQ(row.SettingData.size(), 304);
    }
    EXPECT_EQ(events.Item(1)->Rows()[0].ChangeDate, DateOf(2024, 5, 1, 7, 30, 15));
    EXPECT_EQ(events.Item(1)->Rows()[0].Pno, QStringLiteral("258"));
    EXPECT_EQ(events.Item(2)->Rows()[0].Pno, QStringLiteral("65535"));
    EXPECT_TRUE(events.Item(2)->Rows()[0].SettingData.startsWith(QStringLiteral("0A")));
    EXPECT_TRUE(events.Item(2)->Rows()[0].SettingData.endsWith(QStringLiteral("FE")));

    // The same image again: each record gets a second, equal row.
    ASSERT_TRUE(events.ReadBinaryImage(image));
    ASSERT_EQ(events.Count(), 2);
    for (int i = 1; i <= 2; ++i) {
        ASSERT_EQ(events.Item(i)->DataCount(), 2);
        EXPECT_EQ(events.Item(i)->Rows()[1].SettingData, events.Item(i)->Rows()[0].SettingData);
        EXPECT_EQ(events.Item(i)->Rows()[1].ChangeDate, events.Item(i)->Rows()[0].ChangeDate);
    }
}

// A change time that forms no date is kept as 1900-01-01 and said in a line; the other records
// are read as they are.
TEST(SettingEventRead, AnUnreadableChangeTimeIsTheClearedDateAndALine)
{
    ImageBuilder b;
    SettingChangePlan broken;
    broken.rawTime = QByteArray("\x18\x0D\x20\x19\x3C\x00", 6);  // month 13, day 32, hour 25
    b.AddSettingChange(broken);
    b.AddSettingChange(SettingChangePlan{});
    clsSettingEvents events;
    ASSERT_TRUE(events.ReadBinaryImage(b.Image()));
    ASSERT_EQ(events.Count(), 2);
    EXPECT_EQ(events.Item(1)->Rows()[0].ChangeDate, OleDateFromParts(1900, 1, 1, 0, 0, 0));
    EXPECT_EQ(events.Item(2)->Rows()[0].ChangeDate, DateOf(2024, 5, 1, 7, 30, 0));
    EXPECT_TRUE(events.FailLine().contains(QStringLiteral("120400 L"))) << events.FailLine().toStdString();
    EXPECT_FALSE(events.FailLine().contains(QStringLiteral("120560 L")));
    EXPECT_EQ(events.RefusedCount(), 0);  // kept, so nothing counts as left out
}

// A file shorter than the image: a line, and the records it still holds are read.
TEST(SettingEventRead, AShortImageFileIsALineAndItsRecordsAreRead)
{
    ImageBuilder b;
    b.AddSettingChange(SettingChangePlan{});
    SettingChangePlan cut;
    cut.slot = 10;
    b.AddSettingChange(cut);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZL4.DAT"));
    ASSERT_TRUE(WriteImageFile(path, b.Image().left(kSettingFirst + 5 * kSettingRecordSize)));
    clsSettingEvents events;
    events.ReadBinaryLog(path);
    EXPECT_FALSE(events.FailLine().isEmpty());
    ASSERT_EQ(events.Count(), 1);
    EXPECT_EQ(events.Item(1)->Key(), QStringLiteral("120400 L"));

    clsSettingEvents none;
    EXPECT_FALSE(none.ReadBinaryLog(dir.filePath(QStringLiteral("missing.DAT"))));
    EXPECT_EQ(none.Count(), 0);
}

TEST(SettingEventRead, ARecordOfTheImageCarriesThePlaceholderIdsAndServesOnlyItsIndices)
{
    ImageBuilder b;
    b.AddSettingChange(SettingChangePlan{});
    clsSettingEvents events;
    ASSERT_TRUE(events.ReadBinaryImage(b.Image()));
    ASSERT_EQ(events.Count(), 1);
    clsSettingEvent& e = *events.Item(1);
    EXPECT_EQ(e.GasBaseInfo(8).toString(), QString(20, '-'));
    EXPECT_EQ(e.GasBaseInfo(6).toString(), QString(16, '-'));
    EXPECT_EQ(e.GasBaseInfo(7).toString(), QString(16, '-'));
    EXPECT_EQ(e.GasBaseInfo(2).value<logs::DateValue>().value, 2.0);
    EXPECT_TRUE(logs::IsNullTag(e.GasBaseInfo(15)));
    EXPECT_TRUE(logs::IsEmptyTag(e.GasListInfo(2, 0)));
    EXPECT_TRUE(logs::IsNullTag(e.GasListInfo(0, 16)));
    EXPECT_EQ(e.GasListInfo(0, 3).value<qint16>(), -101);
    EXPECT_EQ(e.GasListInfo(1, 17).value<qint16>(), 0);

    // Setters take only values of the field's kind.
    e.SetGasBaseInfo(11, QStringLiteral("abc"));
    EXPECT_EQ(e.GasBaseInfo(11).value<qint32>(), 0);
    e.SetGasBaseInfo(16, 12.5);
    EXPECT_EQ(e.GasBaseInfo(16).value<qint32>(), 12);  // half to even
    e.SetGasBaseInfo(2, QStringLiteral("no date"));
    EXPECT_EQ(e.GasBaseInfo(2).value<logs::DateValue>().value, 2.0);
    e.SetGasListInfo(2, 0, QStringLiteral("ignored"));
    EXPECT_TRUE(logs::IsEmptyTag(e.GasListInfo(2, 0)));

    e.SetDataCount(600);
    EXPECT_EQ(e.DataCount(), 512);
    e.SetDataCount(-3);
    EXPECT_EQ(e.DataCount(), 0);
}

// Every record of the image carries the same placeholder IDs, so a collection announces new data
// once; outside debug mode not at all.
TEST(SettingEventRead, TheNewDataNoticeIsBuiltOnceAndOnlyInDebugMode)
{
    ImageBuilder b;
    for (int i = 0; i < 3; ++i)
        b.AddSettingChange(SettingChangePlan{});
    const QByteArray image = b.Image();
    {
        clsSettingEvents events;
        ASSERT_TRUE(events.ReadBinaryImage(image));
        EXPECT_TRUE(events.NoticeKeys().isEmpty());
        EXPECT_TRUE(events.MessageString().isEmpty());
    }
    modMain::DebugMode = true;
    clsSettingEvents events;
    events.ReadBinaryImage(image);
    modMain::DebugMode = false;
    ASSERT_EQ(events.NoticeKeys().size(), 1);
    EXPECT_EQ(events.NoticeKeys().first(), QString(20, '-').left(12) + QString(10, '-') + QString(10, '-'));
    EXPECT_TRUE(events.MessageString().contains(QStringLiteral("Setting Events")));
    events.Clear();
    EXPECT_TRUE(events.NoticeKeys().isEmpty());
    EXPECT_EQ(events.Count(), 0);
}
