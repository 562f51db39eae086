// A trend whose sample file holds fewer samples than its log was stored with: every view shows
// what the file holds and says so, and a print or export of it asks first, so that a part of a
// log is never taken for the whole. The reload finds it (clsTrendRecord::SampleFileRead); the
// windows only tell it, in these words.
#pragma once

#include <QString>

class QWidget;
namespace modTrendFile {
struct SampleFileFill;
}

namespace dataview {

// What the user is about to do with the samples of a file cut short.
enum class CutShortUse { Show, Print, Export };

// The text for that use: the notice, and what follows it ("The samples it holds are shown.", or
// the question whether to print or export them). Empty when the file is not cut short.
QString CutShortText(const modTrendFile::SampleFileFill& fill, CutShortUse use);

// Tells the notice over parent when the file was cut short (the hourglass, when it is up, gives
// way to it meanwhile). For Print and Export, the question: true when the file is whole or the
// user chose to go on with what it holds.
bool TellCutShort(QWidget* parent, const modTrendFile::SampleFileFill& fill, CutShortUse use);

}  // namespace dataview
