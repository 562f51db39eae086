#pragma once
// The core module: every user-visible text comes from the string table through LoadMessage.
// Other headers of the core reopen the namespace for their own helpers.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <stdexcept>

namespace modMain {

// A text number that the string table in use does not hold.
class MissingText : public std::runtime_error {
public:
    explicit MissingText(int number);
    int Number() const { return number_; }

private:
    int number_;
};

// Text `number` of the table in use with its sequences replaced ("~1".."~9" the arguments, "~c" a
// line break CR LF, "~t" a tab, "~_" a no-break space (a number and its unit kept on one line), "~"
// before anything else nothing, a "~" that ends the text kept: reasons::Expand) and the model word
// "ZL-4" replaced by ReportedModelName(). Throws MissingText when the table lacks the number.
QString LoadMessage(int number, const QVariantList& args = {});
// The same, but the empty text instead of the error (for callers that go on regardless).
QString LoadMessageOrEmpty(int number, const QVariantList& args = {});
// The same as LoadMessage with the caller's model name for the model word.
QString LoadMessageFor(int number, const QString& modelName, const QVariantList& args = {});

// A reason the program gives in its own words (a file that cannot be written, a journal kept):
// text `number` with its arguments inserted as they stand, so that a path or the system's words
// keep a model word they hold. Throws MissingText.
QString LoadReason(int number, const QVariantList& args = {});
// The same for a line of a text file (the communication log), read in an editor and searched
// with grep: the text's no-break spaces, which keep a number with its unit in a box, are plain
// spaces there. The arguments are inserted as they stand.
QString LoadFileLine(int number, const QVariantList& args = {});

// Makes the platform modules' reasons (reasons::Say) come from this table, in its language.
// Called once where a program starts, before anything can give a reason: a program that never
// calls it gets the platform's English texts.
void InstallReasonTexts();

// The replacement step of LoadMessage over a stored text of the table's form.
QString ExpandMessageText(const QString& stored, const QString& modelName, const QVariantList& args = {});

// The model name the connected instrument reported; "ZL-4" until one has answered.
// The link sets it; every LoadMessage call reads it anew.
void SetReportedModelName(const QString& modelName);
QString ReportedModelName();

// The string table's language version: "EN" or "JP".
// Chosen by the user-interface language unless a test pinned it.
QString MessageLanguage();
// The language version for a list of user-interface languages, most preferred first
// ("ja-JP" first gives "JP"; anything else "EN").
QString MessageLanguageFor(const QStringList& uiLanguages);
// Pins the language version ("EN" or "JP"); an empty text returns to the automatic choice.
void SetMessageLanguageOverride(const QString& language);
// Whether the table in use holds the number.
bool HasMessage(int number);
// The stored text of one language version ("EN" or "JP") before any replacement; throws MissingText.
QString StoredMessage(int number, const QString& language);
// The numbers one language version holds, in ascending order.
QList<int> MessageNumbers(const QString& language);

// The class of the last text that modGasCommon::StatusText produced.
inline int16_t LastTextKind = 0;

}  // namespace modMain
