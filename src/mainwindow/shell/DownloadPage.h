// The Download page: connection lamps, the status box, the automatic-mode boxes, the
// download commands and the connected instrument's identity.
#pragma once

#include "mainwindow/shell/Lamp.h"
#include "mainwindow/shell/Page.h"
#include "mainwindow/shell/StatusBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

class DownloadPage : public Page {
    Q_OBJECT

public:
    explicit DownloadPage(QWidget* parent = nullptr);
    void LayoutPage() override;
    void LoadCaptions() override;
    // Shows the instrument's identity in the identity group, fitted to it.
    void ShowIdentity(const QString& serial, const QString& station, const QString& user);

    std::array<QGroupBox*, 4> fraDown{};
    std::array<Lamp*, 4> shpStatus{};
    std::array<QLabel*, 12> lblStatus{};  // 0, 1, 8, 9 lamp labels; 2-4 captions; 5-7 values; 11 suffix
    QLabel* lblTitle0 = nullptr;
    StatusBox* rtbLog = nullptr;
    QWidget* fraDown3Ceneter = nullptr;
    QWidget* picOptionToVelnor = nullptr;
    QLineEdit* txtSuffix = nullptr;
    std::array<QCheckBox*, 3> chkAutoLoad{};
    std::array<QPushButton*, 5> cmdDown{};
    QPushButton* cmdInportDat = nullptr;

private:
    // Fits the identity group to the chosen font within the available width.
    void FitIdentity(float available);
};
