// The hourglass over the whole program for the life of the object; the pointer before it comes
// back however the work ends.
#pragma once

#include <QApplication>
#include <QCursor>

namespace dataview {

class WaitPointer {
public:
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

}  // namespace dataview
