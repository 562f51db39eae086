// What a start with a large sample-file journal does before its window shows: the journal read
// back and every line checked (logs::journal::ReadJournal), for a journal of a delete of 30,000 or
// 90,000 stored logs in 24 month folders, its database in a folder some levels down as a user's
// is. The reference reads the same file and splits and decodes its lines, checking nothing.
#include "core/Database.h"
#include "logs/JournalFormat.h"
#include "platform/db/Sqlite.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Site {
    QTemporaryDir dir;
    QString base, data, journal, identity;
    int lines = 0;
};

// A database folder with its data folder (the year and month folders there, as stored logs leave
// them) and a journal of lines entries beside the database.
std::unique_ptr<Site> MakeSite(int lines)
{
    auto site = std::make_unique<Site>();
    site->base = site->dir.filePath(QStringLiteral("home/user/Documents/Gas Logs/ZL4"));
    site->data = site->base + QStringLiteral("/Data");
    QDir().mkpath(site->data);
    const QString database = site->base + QStringLiteral("/ZL4.mdb");
    if (!modMain::CreateDatabaseFile(database).isEmpty())
        return nullptr;
    db::Connection conn = db::Connection::Open(database);
    site->identity = modMain::ReadOrCreateDatabaseGuid(conn);
    QByteArray bytes = "D " + site->identity.toUtf8() + "\nE Data\n";
    for (int i = 0; i < lines; ++i) {
        const QString folder = QStringLiteral("%1/%2").arg(19 + i % 2).arg(1 + i / 2 % 12, 2, 10, QLatin1Char('0'));
        QDir().mkpath(site->data + u'/' + folder);
        bytes += "X Data/" + folder.toUtf8() + '/'
                 + QUrl::toPercentEncoding(QStringLiteral("ZL4 0123456_%1").arg(i) + QStringLiteral(".Dat"), "/") + '\n';
    }
    site->journal = site->base + QStringLiteral("/ZL4.mdb-files-1-0");
    QFile f(site->journal);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return nullptr;
    site->lines = lines + 1;
    return site;
}

Site* SiteOf(int lines)
{
    static std::unique_ptr<Site> sites[2];
    std::unique_ptr<Site>& site = sites[lines > 30000 ? 1 : 0];
    if (!site)
        site = MakeSite(lines);
    return site.get();
}

void BM_ReadJournal(benchmark::State& state)
{
    Site* site = SiteOf(int(state.range(0)));
    if (!site) {
        state.SkipWithError("no site");
        return;
    }
    for (auto _ : state) {
        const logs::journal::JournalReading reading =
            logs::journal::ReadJournal(site->journal, site->identity, site->data);
        if (!reading.suspect.isEmpty() || qsizetype(reading.entries.size()) != site->lines) {
            state.SkipWithError(("not read: " + reading.suspect).toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(reading.entries.data());
    }
}

// The reference: the same file read, its lines split and their paths decoded.
void BM_PlainLines(benchmark::State& state)
{
    Site* site = SiteOf(int(state.range(0)));
    if (!site) {
        state.SkipWithError("no site");
        return;
    }
    for (auto _ : state) {
        QFile f(site->journal);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("not read");
            return;
        }
        const QList<QByteArray> lines = f.readAll().chopped(1).split('\n');
        QStringList paths;
        for (qsizetype i = 1; i < lines.size(); ++i)
            paths << QDir::cleanPath(QDir(site->base).absoluteFilePath(
                QString::fromUtf8(QByteArray::fromPercentEncoding(lines[i].mid(2)))));
        if (paths.size() != site->lines) {
            state.SkipWithError("lines differ");
            return;
        }
        benchmark::DoNotOptimize(paths.data());
    }
}

}  // namespace

BENCHMARK(BM_ReadJournal)->Arg(30000)->Arg(90000)->ArgName("lines")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLines)->Arg(30000)->Arg(90000)->ArgName("lines")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
