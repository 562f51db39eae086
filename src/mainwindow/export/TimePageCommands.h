// The Time page's commands: the serial list that the page button fills, the timeline of the
// chosen serial number, the check boxes that show and hide its columns, and Export (Time.csv).
#pragma once

#include <QObject>
#include <QString>

class frmMain;

namespace exporttext {

class TimePageCommands : public QObject {
    Q_OBJECT

public:
    // Sets the window's FillSerialList hook and wires the page's controls.
    explicit TimePageCommands(frmMain& window);

    // Fills the serial list from the database and builds the timeline of its first entry.
    void FillSerialList();
    // Rebuilds the grid for the serial number the list shows.
    void cmbSerial_Click();
    // Shows or hides the column of check box `index` by its tick.
    void chkItem_Click(int index);
    // Asks for the file (Time.csv in the application folder proposed) and writes it.
    void cmdSave_Click();
    // Writes the grid to the file through a temporary file: an old file stays whole when the
    // write fails, and the message says so. True when it was written.
    bool SaveData(const QString& path);

private:
    void DatabaseFailed(const QString& reason);

    frmMain& window_;
};

}  // namespace exporttext
