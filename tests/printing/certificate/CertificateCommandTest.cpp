// The Report command from the Data View's row to the printed sheet, against a temporary
// database: numbering, what the editor shows, what is stored, what is printed, and failures.
#include "CertificateFixture.h"

#include "printing/certificate/CertificateCommand.h"
#include "printing/certificate/CertificateStore.h"
#include "printing/certificate/frmCertificate.h"
#include "support/ReasonTexts.h"
#include "support/RecordingUi.h"

#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <optional>

using namespace certificate;

namespace {

// Empty texts; the editor shows these for the first report of a fresh database.
const ReportTexts kNone{};
// Texts with apostrophes, double quotes, a degree sign, CR-LF line breaks and a trailing line
// break. They check that the database and the printed fields keep the text as typed.
const ReportTexts kFirst{QStringLiteral("O'Hara Calibration Lab"), QStringLiteral("1 \"Quay\" Street\r\nDublin"),
                         QStringLiteral("EN 60079-29-1"), QStringLiteral("Gas lot 'A-12'\r\nCert. 77"),
                         QStringLiteral("21 °C, 45 %RH"), QStringLiteral("Line one\r\nLine two\r\n"),
                         QStringLiteral("J. O'Hara")};
// Some fields are left empty between filled ones.
const ReportTexts kSecond{QStringLiteral("Second Lab"), QString(), QStringLiteral("ISO 17025"), QString(),
                          QString(), QStringLiteral("ok"), QStringLiteral("K. Tanaka")};
// These are typed over the first calibration's existing report in the third step. The end of the
// test expects number 1 to hold them, not kFirst.
const ReportTexts kThird{QStringLiteral("O'Hara Lab, renamed"), QStringLiteral("Cork"), QString(), QString(),
                         QString(), QString(), QStringLiteral("M. Byrne")};

// Drives CertificateCommand through callbacks bound to the fixture. The editor is never shown: the
// test stands in for the user, and the printer is replaced by a record of what would print.
class CertificateCommandTest : public CertificateFixture {
protected:
    // Messages the command shows end up in ui.messages; the tests count them per step.
    ui::RecordingUi ui;
    ui::ScopedUi scoped{ui};
    // One entry per call of the print callback; it stays empty when the command stores nothing or
    // the user closes.
    std::vector<CertificateFields> printed;
    // What the editor showed when the user met it.
    QString shownNumber;
    ReportTexts shownTexts;
    // The user: types these texts (none: leaves them) and presses Print, or Close.
    std::optional<ReportTexts> typed;
    bool pressPrint = true;

    // The lambdas capture this, not copies. Later changes to the table, the browsed history or the
    // database are therefore seen by a command built afterwards. showModal records the editor's
    // fields before typing, so shownNumber and shownTexts are what the command prefilled.
    CertificateCommand Command()
    {
        CertificateContext c;
        c.table = [this] { return &table; };
        c.browse = &browse;
        c.databasePath = [this] { return path; };
        c.databaseGuid = [this] { return guid; };
        c.print = [this](const CertificateFields& f) { printed.push_back(f); };
        c.showModal = [this](frmCertificate& editor) {
            const CertificateFields f = editor.Fields();
            shownNumber = f.number;
            shownTexts = f.texts;
            // The last text goes into txtEXEC rather than editor.texts, so the loop stops one
            // short of kTypedTextCount.
            if (typed) {
                for (int i = 0; i < kTypedTextCount - 1; ++i)
                    editor.texts[size_t(i)]->SetText((*typed)[size_t(i)]);
                editor.txtEXEC->setText((*typed)[Executor]);
            }
            if (pressPrint)
                editor.cmdPrint_Click();
            else
                editor.cmdClose_Click();
        };
        return CertificateCommand(c);
    }

    // Report numbers are shown as the database GUID, a hyphen and the counter value, e.g. guid +
    // "-3" for report 3.
    QString Number(int64_t n) const { return guid + QLatin1Char('-') + QString::number(n); }

    // Reads the stored texts in ReportTexts order, executor last. If no row has that number, it
    // returns all-empty texts.
    ReportTexts StoredTexts(int64_t number)
    {
        db::Connection conn = Open();
        db::Statement q = conn.Prepare(QStringLiteral(
            "SELECT LABO_NAME, LABO_ADDRESS, STANDARD, TRACEABILITY, ENVIRONMENTAL, OBSERVATIONS, EXECUTOR "
            "FROM T_CERTIFICATE WHERE C_NUMBER = ?"));
        q.Bind(1, number);
        ReportTexts t;
        if (q.Step()) {
            for (int i = 0; i < kTypedTextCount; ++i)
                t[size_t(i)] = q.ColumnText(i);
        }
        return t;
    }
};

// One click of the Report button and everything expected after it.
struct Step {
    const char* what;
    // It may be null; when set, it runs before the click.
    std::function<void(CertificateCommandTest&)> arrange;  // what happens before the click
    int calibration;                                       // 0 the newest of the browsed history
    std::optional<ReportTexts> typed;
    bool print;
    int64_t shown;          // the number the editor shows
    ReportTexts shownTexts;
    // This is the ADMIN text of the CERTIFICATE_COUNT row, compared as a string because the
    // counter is stored as text.
    QString counter;        // afterwards
    int rows;
    int64_t printedNumber;  // 0: nothing printed
    int messages;           // failures shown
};

// Opens a fresh connection for each statement, so nothing stays held between steps.
void Execute(CertificateCommandTest& t, const char* sql)
{
    db::Connection conn = t.Open();
    conn.Execute(QString::fromUtf8(sql));
}

}  // namespace

TEST_F(CertificateCommandTest, NumbersStoresAndPrintsReportsStepByStep)
{
    // day2 is the later date, so it is calibration 0 (the first table block) and day1 is
    // calibration 1.
    const OleDate day1 = OleDateFromParts(2026, 3, 2, 9, 15, 0);
    const OleDate day2 = OleDateFromParts(2026, 5, 20, 14, 0, 30);
    StoreHistory({{day1, 1, 50, 20.1f, 20.9f}, {day2, 0.5f, 50, 20.5f, 20.9f}});
    // The first history's log SeqNo, kept so the last step can edit and browse that log again.
    const int64_t firstLog = browse.SeqNo;

    // Steps share one database and run in order. Each one's counter, row count and numbers depend
    // on those before it: numbers 1 and 2 go to the first history, 3 and 4 to later calibrations.
    const std::vector<Step> steps{
        {"first report: number 1, empty texts", nullptr, 0, kFirst, true, 1, kNone, "1", 1, 1, 0},
        {"second report: number 2, the first one's texts", nullptr, 1, kSecond, true, 2, kFirst, "2", 2, 2, 0},
        {"the first calibration again: its number and texts; the counter stays", nullptr, 0, kThird, true, 1, kFirst,
         "2", 2, 1, 0},
        {"Close stores nothing and prints nothing", nullptr, 1, kFirst, false, 2, kSecond, "2", 2, 0, 0},
        {"an insert that fails leaves counter and table, prints nothing, says so",
         [](CertificateCommandTest& t) {
             // The trigger aborts every insert into T_CERTIFICATE, so only a calibration without a
             // report is affected.
             Execute(t, "CREATE TRIGGER refuse BEFORE INSERT ON T_CERTIFICATE BEGIN SELECT RAISE(ABORT, 'disk "
                        "full'); END");
             // A second history, SN-2, is stored and browsed. Its calibration has no report yet,
             // so the command must insert one.
             t.StoreHistory({{OleDateFromParts(2026, 6, 1, 8, 0, 0), 2, 50, 20, 20.9f}}, QStringLiteral("SN-2"));
         },
         0, std::nullopt, true, 3, kSecond, "2", 2, 0, 1},
        {"a counter behind the table: the number follows the table",
         [](CertificateCommandTest& t) {
             Execute(t, "DROP TRIGGER refuse");
             // The counter reads 1 while numbers 1 and 2 exist. The expected number is 3, one past
             // the table's highest, not 2.
             Execute(t, "UPDATE M_RIGHTUSE SET ADMIN = '1' WHERE OBJECT = 'CERTIFICATE_COUNT'");
         },
         0, std::nullopt, true, 3, kSecond, "3", 3, 3, 0},
        {"a counter that is no number: the number follows the table",
         [firstLog](CertificateCommandTest& t) {
             // A counter that does not parse as a number. Number 4 still follows the table's three
             // rows.
             Execute(t, "UPDATE M_RIGHTUSE SET ADMIN = 'x7' WHERE OBJECT = 'CERTIFICATE_COUNT'");
             // The first calibration deleted and its SeqNo given to a later one of the same log.
             db::Connection conn = t.Open();
             // Moves the May calibration of the first log to a later date while its row keeps its
             // SeqNo.
             conn.Prepare(QStringLiteral("UPDATE cHistory SET Dates = '2026-07-07 07:07:07' WHERE RelNo = ? AND "
                                         "Dates LIKE '2026-05-20%'"))
                 .Bind(1, firstLog)
                 .Run();
             // Exactly one history row must have moved, or the step would test nothing.
             EXPECT_EQ(conn.Changes(), 1);
             // After the reload, calibration 0 is the moved row. It is expected to get a new
             // number, 4, rather than number 1 which its SeqNo had.
             t.Browse(firstLog);
         },
         0, std::nullopt, true, 4, kSecond, "4", 4, 4, 0},
    };
    // typed and pressPrint are set before Command() because showModal reads them only when the
    // click opens the editor.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.arrange)
            s.arrange(*this);
        typed = s.typed;
        pressPrint = s.print;
        // Cleared each step so printed and message counts belong to this click alone.
        printed.clear();
        ui.messages.clear();
        Command().btnCertificate_Click(BeforeRow(s.calibration));
        EXPECT_EQ(shownNumber, Number(s.shown));
        EXPECT_EQ(shownTexts, s.shownTexts);
        EXPECT_EQ(Scalar("SELECT ADMIN FROM M_RIGHTUSE WHERE OBJECT = 'CERTIFICATE_COUNT'"), s.counter);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM T_CERTIFICATE"), QString::number(s.rows));
        EXPECT_EQ(ui.messages.size(), s.messages);
        if (s.printedNumber == 0) {
            EXPECT_TRUE(printed.empty());
        } else {
            // ASSERT ends the whole test, not just this step, since it returns from the test body.
            ASSERT_EQ(printed.size(), 1u);
            EXPECT_EQ(printed[0].number, Number(s.printedNumber));
            // What is printed is what is stored.
            EXPECT_EQ(printed[0].texts, StoredTexts(s.printedNumber));
        }
    }
    // Texts with apostrophes, quotes and line breaks are stored exactly as typed.
    EXPECT_EQ(StoredTexts(2), kSecond);
    // Number 1 holds kThird: reporting an already numbered calibration again replaced its stored
    // texts.
    EXPECT_EQ(StoredTexts(1), kThird);
    // The row for number 1 keeps the serial of the history it was made from, SN-1.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM T_CERTIFICATE WHERE C_NUMBER = 1 AND SerialNo = 'SN-1'"), "1");
}

TEST_F(CertificateCommandTest, ABusyDatabaseStoresAndPrintsNothing)
{
    StoreHistory({{OleDateFromParts(2026, 3, 2, 9, 15, 0), 1, 50, 20.1f, 20.9f}});
    typed = kFirst;
    {
        // Another writer holds the database for longer than the command waits.
        db::Connection other = Open();
        // The open transaction on a second connection lasts until the block ends, so the click
        // runs while it is held.
        db::Transaction hold(other);
        Command().btnCertificate_Click(BeforeRow(0));
    }
    EXPECT_TRUE(printed.empty());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("not stored"))) << ui.messages[0].text.toStdString();
    // No row and a counter still at "0": the failed store took no number.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM T_CERTIFICATE"), "0");
    EXPECT_EQ(Scalar("SELECT ADMIN FROM M_RIGHTUSE WHERE OBJECT = 'CERTIFICATE_COUNT'"), "0");

}

TEST_F(CertificateCommandTest, ARowThatIsNoCalibrationOfTheRecordIsRefusedWithAMessage)
{
    StoreHistory({{OleDateFromParts(2026, 3, 2, 9, 15, 0), 1, 50, 20.1f, 20.9f}});
    // Column 9 of the clicked row now names a SeqNo that is not in the loaded history.
    table.SetTextMatrix(BeforeRow(0), 9, QStringLiteral("999"));
    Command().btnCertificate_Click(BeforeRow(0));
    EXPECT_EQ(ui.messages.size(), 1);
    // shownNumber stays empty because the command refuses before the editor is opened.
    EXPECT_TRUE(shownNumber.isEmpty());
    EXPECT_TRUE(printed.empty());
}

// The command's refusals in Japanese: a report the database cannot store, and a row whose
// calibration is not in the loaded history; no English words of a reason are left.
TEST_F(CertificateCommandTest, ARefusedReportIsToldInJapanese)
{
    StoreHistory({{OleDateFromParts(2026, 3, 2, 9, 15, 0), 1, 50, 20.1f, 20.9f}});
    typed = kFirst;
    const testsupport::InLanguage japanese("JP");
    {
        db::Connection other = Open();
        // The same held database as the test above gives the first, Japanese, storing failure.
        db::Transaction hold(other);
        Command().btnCertificate_Click(BeforeRow(0));
    }
    // The second refusal is made with the same row changed to SeqNo 999 as in the test above.
    table.SetTextMatrix(BeforeRow(0), 9, QStringLiteral("999"));
    Command().btnCertificate_Click(BeforeRow(0));
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(ui.messages[0].text.startsWith(QStringLiteral("成績書が保存されなかったため、印刷しません: ")))
        << ui.messages[0].text.toStdString();
    EXPECT_EQ(ui.messages[1].text.toStdString(),
              "校正 999 は読み込まれた履歴にありません。ログをもう一度表示してください。");
    for (const auto& m : ui.messages)
        EXPECT_EQ(testsupport::EnglishReasonIn(m.text).toStdString(), "") << m.text.toStdString();
    EXPECT_TRUE(printed.empty());
}
