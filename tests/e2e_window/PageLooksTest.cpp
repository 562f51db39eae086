// The main window's pages (all but the Data View) and the Detail Settings dialog, filled from a
// complete download of the simulated instrument's standard image, show every text whole: in
// English and Japanese, with the display font at 9 and 14 pt, at the minimum window and a large
// one. With ZL4_SCREENSHOT_DIR set a picture of each is saved as page_lang_pt_width.png.
#include "support/ImageBuilder.h"
#include "support/MustRun.h"
#include "support/RecordingUi.h"
#include "support/SimProcess.h"
#include "support/WaitFor.h"
#include "support/TextFit.h"

#include "core/Database.h"
#include "core/DatabaseQuery.h"
#include "core/Settings.h"
#include "core/modMain.h"
#include "instrument/frmFsDialog.h"
#include "mainwindow/detail/DetailPage.h"
#include "mainwindow/export/TimePageCommands.h"
#include "mainwindow/history/HistoryPageCommands.h"
#include "mainwindow/library/LibraryPageCommands.h"
#include "mainwindow/operations/MainOperations.h"
#include "mainwindow/shell/HistoryPage.h"
#include "mainwindow/shell/frmMain.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using support::WaitFor;

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// The texts of a grid's cells that its columns cut, measured in the grid's font inside the
// cell's margins and grid line; a cell merged across columns has the room of all of them.
QStringList GridCellsThatDoNotFit(const grid::GridView& view, const QString& name)
{
    QStringList faults;
    const grid::GridModel& m = view.Model();
    const QFontMetrics fm(view.font());
    const int margin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) +
                       (view.showGrid() ? 1 : 0);
    for (int r = 0; r < m.Rows(); ++r) {
        if (view.isRowHidden(r))
            continue;
        for (int c = 0; c < m.Cols();) {
            const int span = std::max(1, view.columnSpan(r, c));
            int room = -margin;
            for (int k = c; k < c + span && k < m.Cols(); ++k)
                room += view.isColumnHidden(k) ? 0 : view.columnWidth(k);
            const QString text = m.TextMatrix(r, c);
            if (!view.isColumnHidden(c) && fm.horizontalAdvance(text) > room)
                faults << QStringLiteral("%1: row %2 column %3 \"%4\": needs %5 px, has %6")
                              .arg(name).arg(r).arg(c).arg(text).arg(fm.horizontalAdvance(text)).arg(room);
            c += span;
        }
    }
    return faults;
}

// The item texts of a list that its columns cut (the first column also holds the icon).
QStringList ListItemsThatDoNotFit(const QTreeWidget& list, const QString& name)
{
    QStringList faults;
    const QFontMetrics fm(list.font());
    const int margin = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list.topLevelItem(i);
        for (int c = 0; c < list.columnCount(); ++c) {
            if (list.isColumnHidden(c))
                continue;
            int need = fm.horizontalAdvance(item->text(c)) + margin;
            if (c == 0 && !item->icon(0).isNull())
                need += list.iconSize().width() + 4;
            if (c == 0)
                need += list.rootIsDecorated() ? list.indentation() : 0;
            if (need > list.columnWidth(c))
                faults << QStringLiteral("%1 item %2 column %3 \"%4\": needs %5 px, has %6")
                              .arg(name).arg(i).arg(c).arg(item->text(c)).arg(need).arg(list.columnWidth(c));
        }
    }
    return faults;
}

// A control with a text: a label or a button.
bool HasText(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return !l->text().isEmpty();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return !b->text().isEmpty();
    return false;
}

// Controls with texts that lie over one another in the same parent.
QStringList TextsThatOverlap(const QWidget& window)
{
    QStringList faults;
    const QList<QWidget*> all = window.findChildren<QWidget*>();
    for (const QWidget* a : all) {
        if (!HasText(a) || !a->isVisibleTo(&window))
            continue;
        for (const QWidget* b : all) {
            if (b <= a || b->parentWidget() != a->parentWidget() || !HasText(b) || !b->isVisibleTo(&window))
                continue;
            // Bordered boxes stacked on a shared border line touch by a pixel.
            const QRect common = a->geometry().intersected(b->geometry());
            if (common.width() > 1 && common.height() > 1)
                faults << QStringLiteral("%1 and %2 overlap")
                              .arg(a->property("text").toString(), b->property("text").toString());
        }
    }
    return faults;
}

// Everything a window shows cut: controls, header sections, grid cells and list items, and
// texts drawn over one another.
QStringList Findings(const QWidget& window)
{
    QStringList faults = support::TextsThatDoNotFit(window) + TextsThatOverlap(window);
    for (const grid::GridView* view : window.findChildren<grid::GridView*>())
        if (view->isVisibleTo(&window))
            faults << GridCellsThatDoNotFit(*view, view->objectName().isEmpty() ? QStringLiteral("grid") : view->objectName());
    for (const QTreeWidget* list : window.findChildren<QTreeWidget*>())
        if (list->isVisibleTo(&window) && !list->isHeaderHidden())
            faults << ListItemsThatDoNotFit(*list, list->objectName().isEmpty() ? QStringLiteral("list") : list->objectName());
    return faults;
}

// One window, wired as the program wires it, that downloaded the standard image once.
struct Session {
    QTemporaryDir dir;
    QString previousFolder;
    imagetest::BuiltImage built = imagetest::StandardImage();
    SimProcess sim;
    ui::RecordingUi recorder;
    std::unique_ptr<frmMain> window;
    std::unique_ptr<operations::MainOperations> ops;
    std::unique_ptr<history::HistoryPageCommands> history;
    std::unique_ptr<library::LibraryPageCommands> library;
    std::unique_ptr<exporttext::TimePageCommands> time;
    QString unavailable;  // no simulated instrument to download from: nothing to look at
    QString failure;      // the window did not come to show the downloaded logs

    Session()
    {
        previousFolder = QDir::currentPath();
        QDir::setCurrent(dir.path());
        ui::Install(&recorder);
        modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
        modMain::CurrentSettings = modMain::Settings{};
        const QString imagePath = dir.filePath(QStringLiteral("served.dat"));
        if (!imagetest::WriteImageFile(imagePath, built.image) || !sim.Start()
            || !sim.Apply(QStringLiteral("image ") + imagePath)) {
            unavailable = QStringLiteral("no simulated instrument: ") + sim.ErrorText();
            return;
        }
        qputenv("ZL4_SERIAL_PORT", sim.PtyPath().toLocal8Bit());
        window = std::make_unique<frmMain>();
        ops = std::make_unique<operations::MainOperations>(*window);
        history = std::make_unique<history::HistoryPageCommands>(*window);
        library = std::make_unique<library::LibraryPageCommands>(*window);
        detail::InstallDetailView(*window);
        time = std::make_unique<exporttext::TimePageCommands>(*window);
        if (!window->Form_Load()) {
            failure = QStringLiteral("the window did not load");
            return;
        }
        window->show();
        if (!WaitFor([this] { return window->Download()->cmdDown[0]->isEnabled(); }, 15000)) {
            failure = QStringLiteral("no connection: ") + window->Download()->rtbLog->Lines();
            return;
        }
        window->Download()->cmdDown[0]->click();
        failure = MissingLogs();
    }

    // The served image's trend logs that the download did not store, each by its name; empty
    // when it stored every one.
    QString MissingLogs() const
    {
        QStringList stored;
        db::Connection conn = db::Connection::Open(modMain::DatabasePath);
        db::Statement q = conn.Prepare(QStringLiteral("SELECT Names FROM Log_Head WHERE Types IN (1, 2, 9)"));
        while (q.Step())
            stored << q.ColumnText(0);
        QStringList missing;
        for (const auto* logs : {&built.expected.intervals, &built.expected.alarms})
            for (const imagetest::ExpectedLog& log : *logs)
                if (!stored.contains(log.names))
                    missing << log.names;
        return missing.isEmpty() ? QString()
                                 : QStringLiteral("the download did not store the trend logs %1: %2")
                                       .arg(missing.join(QStringLiteral(", ")), window->Download()->rtbLog->Lines());
    }
    ~Session()
    {
        if (window) {
            window->CloseWithoutQuestion();
            window->close();
            window->Form_Unload();
        }
        time.reset();
        library.reset();
        history.reset();
        ops.reset();
        window.reset();
        sim.Stop();
        qunsetenv("ZL4_SERIAL_PORT");
        QDir::setCurrent(previousFolder);
        modMain::SetMessageLanguageOverride(QString());
        ui::Install(nullptr);
    }
};

class PageLooks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { session = new Session; }
    static void TearDownTestSuite()
    {
        delete session;
        session = nullptr;
    }
    void SetUp() override
    {
        if (!session->unavailable.isEmpty())
            ZL4_CANNOT_RUN_HERE(session->unavailable.toStdString());
        // Pages without the downloaded logs would pass with nothing to show.
        ASSERT_TRUE(session->failure.isEmpty()) << session->failure.toStdString();
    }

    // For every language, font size and window size: `open` shows what is checked (returning
    // the window to walk); every text cut there is a finding.
    void CheckEveryLook(const QString& name, const std::function<QWidget*()>& open)
    {
        frmMain& w = *session->window;
        const QString out = qEnvironmentVariable("ZL4_SCREENSHOT_DIR");
        for (const QString& lang : {QStringLiteral("EN"), QStringLiteral("JP")}) {
            for (const qreal points : {9.0, 14.0}) {
                for (const QSize size : {QSize(776, 656), QSize(1900, 1100)}) {
                    modMain::SetMessageLanguageOverride(lang);
                    support::ScopedDisplayFont stored(points);
                    w.ApplyDisplayFont(support::DisplayFontForTest(points));
                    w.LoadMainCaptions();
                    w.resize(size);
                    Settle();
                    const QString look = QStringLiteral("%1_%2_%3_%4").arg(name, lang).arg(points).arg(size.width());
                    QWidget* shown = open();
                    if (shown == nullptr) {  // nothing to look at: `open` told why
                        modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
                        return;
                    }
                    Settle();
                    const QStringList faults = Findings(*shown);
                    EXPECT_TRUE(faults.isEmpty()) << look.toStdString() << "\n" << faults.join('\n').toStdString();
                    if (!out.isEmpty())
                        shown->grab().save(QDir(out).filePath(look + QStringLiteral(".png")));
                    if (shown != &w)
                        shown->close();
                }
            }
        }
        modMain::SetMessageLanguageOverride(QStringLiteral("EN"));
    }

    // Clicks a page button; the window is what is checked.
    QWidget* Click(int button)
    {
        session->window->cmdInst_Click(button);
        return session->window.get();
    }

    // The Data page with the logs of the first folder that lists some, the first chosen, so that
    // the list and the detail grid show logs; nothing, with a failure that says what is missing,
    // when no folder lists a log or its detail grid shows no rows.
    QWidget* ShowFirstLog()
    {
        QWidget* w = Click(2);
        library::LibraryPageCommands& data = *session->library;
        bool listed = false;
        for (int node = 0; node < int(data.Tree().nodes.size()) && !listed; ++node) {
            data.tvwLog_NodeClick(node);
            listed = !data.Shown().empty() && data.Shown().front().types != 0;
        }
        if (!listed) {
            ADD_FAILURE() << "no node of the Data page's tree (" << data.Tree().nodes.size() << ") lists a log";
            return nullptr;
        }
        data.lvwLog_ItemClick(0);
        const grid::GridModel& detail = session->window->Data()->vfgLog->Model();
        if (detail.Rows() < 2) {
            ADD_FAILURE() << "the detail grid of the log " << data.Shown().front().text.toStdString() << " shows no rows";
            return nullptr;
        }
        return w;
    }

    static Session* session;
};

Session* PageLooks::session = nullptr;

}  // namespace

TEST_F(PageLooks, Download)
{
    CheckEveryLook(QStringLiteral("download"), [this] {
        QWidget* w = Click(0);
        // A serial number as long as an instrument's can be.
        DownloadPage& page = *session->window->Download();
        page.ShowIdentity(QStringLiteral("ZL4M0123456789ABCDEF"), page.lblStatus[6]->text(), page.lblStatus[7]->text());
        return w;
    });
}

TEST_F(PageLooks, Instruments)
{
    CheckEveryLook(QStringLiteral("instruments"), [this] { return Click(1); });
}

// The Data page's view of the instrument a stored log came from.
TEST_F(PageLooks, StoredInstrument)
{
    CheckEveryLook(QStringLiteral("storedinstrument"), [this] {
        QWidget* w = ShowFirstLog();
        if (w != nullptr)
            session->library->cmdLogInst_Click();
        return w;
    });
}

TEST_F(PageLooks, Data)
{
    CheckEveryLook(QStringLiteral("data"), [this] { return ShowFirstLog(); });
}

TEST_F(PageLooks, CalibrationHistory)
{
    // Each of the three modes of both lists.
    for (int mode = 0; mode < 3; ++mode)
        CheckEveryLook(QStringLiteral("history%1").arg(mode), [this, mode] {
            QWidget* w = Click(3);
            HistoryPage& page = *session->window->History();
            page.optHistory[mode]->click();
            page.optBumpHistory[mode]->click();
            // A row of mode buttons wraps alike: one caption broken while the others keep a line
            // reads as a fault of that one.
            for (const auto* row : {&page.optHistory, &page.optBumpHistory}) {
                QStringList shown;
                for (const QRadioButton* option : *row)
                    shown << option->text();
                for (const QString& text : shown)
                    EXPECT_EQ(text.count(QLatin1Char('\n')), shown.front().count(QLatin1Char('\n')))
                        << shown.join(QStringLiteral(" | ")).toStdString();
            }
            return w;
        });
}

TEST_F(PageLooks, Set)
{
    CheckEveryLook(QStringLiteral("set"), [this] { return Click(4); });
    // The calibration state shows the calibration box in the status box's place.
    CheckEveryLook(QStringLiteral("setcal"), [this] {
        QWidget* w = Click(4);
        session->window->Set()->SetStatusState(false);
        session->window->Form_Resize();
        return w;
    });
    session->window->Set()->SetStatusState(true);
}

TEST_F(PageLooks, Time)
{
    CheckEveryLook(QStringLiteral("time"), [this] {
        session->window->cmdInst[6]->setVisible(true);
        QWidget* w = Click(6);
        return w;
    });
}

TEST_F(PageLooks, DetailSettings)
{
    std::unique_ptr<frmFsDialog> dialog;
    CheckEveryLook(QStringLiteral("detail"), [&] {
        Click(4);
        dialog = std::make_unique<frmFsDialog>(session->window.get());
        dialog->setFont(session->window->font());
        dialog->SetInstrument(&session->window->EnsureInstrument());
        dialog->show();
        // An entry of the station list chosen: the count of its leading blanks shows.
        dialog->vfgStation->SetCurrentCell(1, 1);
        emit dialog->vfgStation->GotFocus();
        return dialog.get();
    });
}
