/*
 * Serves every user-visible text from one of two string tables, picked by MessageLanguage, and
 * fills in the arguments and the model word through ExpandMessageText. All loaders go through
 * Build, which looks up the number and throws MissingText when it is absent. LoadReason and
 * LoadFileLine pass the model word itself, so nothing is replaced in their results. The reported
 * model name and the language override are shared state under one mutex and are read anew on each
 * call. InstallReasonTexts hands ReasonText to the reasons module, so the platform's texts come
 * from the same tables.
 */
#include "core/modMain.h"

#include "core/Vb.h"
#include "platform/files/Reasons.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>

// Resources of a static library must be registered explicitly; this runs outside any namespace
// as Q_INIT_RESOURCE requires.
static void InitCoreResources()
{
    Q_INIT_RESOURCE(core_strings);
}

namespace modMain {

namespace {

// The model word as the tables store it; ExpandMessageText replaces it only when the name asked
// for differs from it.
const QString kModelWord = QStringLiteral("ZL-4");

// Guards g_modelName and g_languageOverride; the tables are only read after their one-time build.
QMutex g_mutex;
QString g_modelName = kModelWord;
// Empty means no override, and MessageLanguage then follows the system's user-interface languages.
QString g_languageOverride;

using Table = QHash<int, QString>;

// Each line of a table file is the number, a TAB and the text (taken as it stands, blanks
// included). Lines that are empty or start with "#" are skipped.
Table ReadTable(const QString& path)
{
    Table table;
    QFile file(path);
    // A file that cannot be opened gives an empty table, so every later lookup misses and Build
    // throws MissingText.
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QString all = QString::fromUtf8(file.readAll());
    const QStringList lines = all.split('\n');
    for (QString line : lines) {
        // A file with CR LF endings leaves a CR on each line after the split on LF.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype tab = line.indexOf('\t');
        // A line with no tab, or with a tab first (no number), is skipped; "12\tHello" stores
        // "Hello" under 12.
        if (tab <= 0)
            continue;
        bool ok = false;
        const int number = line.left(tab).toInt(&ok);
        // QHash::insert replaces, so when a number appears twice the later line wins.
        if (ok)
            table.insert(number, line.mid(tab + 1));
    }
    return table;
}

const Table& TableFor(const QString& language)
{
    // Both statics are built on the first call, since control passes both declarations, and C++
    // runs each initializer once.
    static const Table english = [] {
        InitCoreResources();
        return ReadTable(QStringLiteral(":/core/strings_en.txt"));
    }();
    static const Table japanese = [] {
        InitCoreResources();
        return ReadTable(QStringLiteral(":/core/strings_ja.txt"));
    }();
    // Any other language, an override such as "FR" included, gets the English table.
    return language == QLatin1String("JP") ? japanese : english;
}

QString Build(int number, const QString& modelName, const QVariantList& args, bool plainSpaces = false)
{
    const Table& table = TableFor(MessageLanguage());
    const auto it = table.constFind(number);
    if (it == table.constEnd())
        throw MissingText(number);
    // "~_" becomes a plain blank before expansion, so reasons::Expand never turns it into a
    // no-break space.
    if (plainSpaces)
        return ExpandMessageText(QString(it.value()).replace(QStringLiteral("~_"), QStringLiteral(" ")), modelName, args);
    return ExpandMessageText(it.value(), modelName, args);
}

// The platform modules' reasons in the language of the table in use. Arguments (paths, the
// system's words) are inserted as they stand: no model word is replaced in them.
QString ReasonText(int number, const QStringList& args)
{
    const Table& table = TableFor(MessageLanguage());
    const auto it = table.constFind(number);
    // Unlike Build, a missing number gives an empty text instead of MissingText.
    if (it == table.constEnd())
        return QString();
    QVariantList values;
    for (const QString& a : args)
        values << a;
    return ExpandMessageText(it.value(), kModelWord, values);
}

}  // namespace

void InstallReasonTexts() { reasons::InstallSource(&ReasonText); }

QString ExpandMessageText(const QString& stored, const QString& modelName, const QVariantList& args)
{
    QStringList texts;
    texts.reserve(args.size());
    for (const QVariant& a : args)
        texts << vb::VariantText(a);
    QString out = reasons::Expand(stored, texts);
    // The replacement runs after the arguments are inserted, so in LoadMessage a model word inside
    // an argument is replaced too; callers passing kModelWord skip the step.
    if (modelName != kModelWord)
        out.replace(kModelWord, modelName);
    return out;
}

MissingText::MissingText(int number)
    : std::runtime_error("the string table holds no text " + std::to_string(number)), number_(number)
{
}

QString LoadMessage(int number, const QVariantList& args)
{
    return Build(number, ReportedModelName(), args);
}

QString LoadMessageOrEmpty(int number, const QVariantList& args)
{
    try {
        // Only MissingText is caught; any other exception from the expansion still propagates.
        return LoadMessage(number, args);
    } catch (const MissingText&) {
        return {};
    }
}

QString LoadReason(int number, const QVariantList& args) { return Build(number, kModelWord, args); }

QString LoadFileLine(int number, const QVariantList& args) { return Build(number, kModelWord, args, true); }

QString LoadMessageFor(int number, const QString& modelName, const QVariantList& args)
{
    return Build(number, modelName, args);
}

void SetReportedModelName(const QString& modelName)
{
    QMutexLocker lock(&g_mutex);
    g_modelName = modelName;
}

QString ReportedModelName()
{
    QMutexLocker lock(&g_mutex);
    return g_modelName;
}

QString MessageLanguage()
{
    {
        // The lock covers only the override, so the locale query below runs without the mutex
        // held.
        QMutexLocker lock(&g_mutex);
        if (!g_languageOverride.isEmpty())
            return g_languageOverride;
    }
    return MessageLanguageFor(QLocale::system().uiLanguages());
}

QString MessageLanguageFor(const QStringList& uiLanguages)
{
    // Only the most preferred language counts, so ["en-US", "ja-JP"] gives "EN".
    if (!uiLanguages.isEmpty() && uiLanguages.first().startsWith(QLatin1String("ja"), Qt::CaseInsensitive))
        return QStringLiteral("JP");
    return QStringLiteral("EN");
}

void SetMessageLanguageOverride(const QString& language)
{
    QMutexLocker lock(&g_mutex);
    // Upper-cased so that "jp" pins "JP"; an empty text stays empty and restores the automatic
    // choice.
    g_languageOverride = language.toUpper();
}

bool HasMessage(int number)
{
    return TableFor(MessageLanguage()).contains(number);
}

QString StoredMessage(int number, const QString& language)
{
    const Table& table = TableFor(language.toUpper());
    const auto it = table.constFind(number);
    if (it == table.constEnd())
        throw MissingText(number);
    return it.value();
}

QList<int> MessageNumbers(const QString& language)
{
    // QHash keys come in no set order, hence the sort.
    QList<int> numbers = TableFor(language.toUpper()).keys();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

}  // namespace modMain
