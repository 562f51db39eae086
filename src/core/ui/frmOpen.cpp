/*
 * Builds a frameless splash card of bold labels and a drawn picture. Form_Load refuses to go on
 * when another copy holds the single-instance lock. It then fills the part-number and company
 * labels by the language text, sizes the card to them, centres it and applies the command line.
 * Showing the window sets a wait cursor and starts a 500 ms timer. The fifth tick stops it, runs
 * ShowMain if set, restores the cursor and closes. A double-click only shows a message box.
 */
#include "core/ui/frmOpen.h"

#include "core/CommandLine.h"
#include "core/TextNumbers.h"
#include "core/modMain.h"
#include "platform/ui/Ui.h"
#include "platform/units/Twips.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>

namespace {

// A label in bold-or-not Arial at the given point size, colored only when a valid color is passed.
// adjustSize gives it the width and height that LayoutSplash reads.
QLabel* NewLabel(QWidget* parent, const QString& text, double points, bool bold, const QColor& color = {})
{
    auto* label = new QLabel(text, parent);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    label->setFont(f);
    if (color.isValid())
        label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    label->adjustSize();
    return label;
}

// The product picture: a drawn instrument front, since no picture file ships.
QPixmap SplashPicture()
{
    // A 120 by 160 pixel transparent pixmap with a dark rounded body, a pale display area and a
    // red round button.
    QPixmap pixmap(120, 160);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(10, 5, 100, 150), 14, 14);
    p.setBrush(QColor(170, 200, 170));
    p.drawRoundedRect(QRectF(22, 20, 76, 50), 4, 4);
    p.setBrush(QColor(200, 0, 0));
    p.drawEllipse(QPointF(60, 110), 14, 14);
    return pixmap;
}

}  // namespace

frmOpen::frmOpen(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Vizav Edad Ovurer"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    setFont(f);
    resize(twips::ToPixels(6915), twips::ToPixels(3885));
    fraOpen_ = new QFrame(this);
    fraOpen_->setFrameShape(QFrame::Box);
    imgSplash_ = new QLabel(fraOpen_);
    imgSplash_->setPixmap(SplashPicture());
    imgSplash_->adjustSize();
    imgSplash_->move(twips::ToPixels(150), twips::ToPixels(765));
    lblTitle_ = NewLabel(fraOpen_, QStringLiteral("ZL-4 Data Logger"), 16.5, true, QColor(192, 0, 0));
    lblTM_ = NewLabel(fraOpen_, QStringLiteral("TM"), 10.5, true, QColor(192, 0, 0));
    linBorder_ = new QFrame(fraOpen_);
    linBorder_->setFrameShape(QFrame::HLine);
    linBorder_->setFrameShadow(QFrame::Sunken);
    lblPCs_ = NewLabel(fraOpen_, QStringLiteral("for Windows"), 13.5, true);
    lblVersion_ = NewLabel(fraOpen_, QString(), 13.5, true);
    lblCompany_ = NewLabel(fraOpen_, QString(), 13.5, true);
    lblNotice_ = NewLabel(fraOpen_, QStringLiteral("Data logger management program"), 9, true);
    tmrTimer_.setInterval(500);
    connect(&tmrTimer_, &QTimer::timeout, this, [this] {
        // Pre-increment makes the fifth timeout the one that acts, about 2.5 s after the window
        // shows.
        if (++tickCount_ < 5)
            return;
        tmrTimer_.stop();
        if (ShowMain)
            ShowMain();
        // This pairs with the setOverrideCursor in showEvent.
        QApplication::restoreOverrideCursor();
        close();
    });
}

frmOpen::~frmOpen() = default;

bool frmOpen::AnotherCopyRuns(const QString& lockPath)
{
    // An empty lockPath uses the runtime folder, or the temp folder when that is empty. The lock
    // stays held in instanceLock_ for the window's life.
    QString path = lockPath;
    if (path.isEmpty()) {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (folder.isEmpty())
            folder = QDir::tempPath();
        path = QDir(folder).filePath(QStringLiteral("zl4-instance.lock"));
    }
    // A second call destroys the earlier lock file object on assignment, before the new tryLock
    // runs.
    instanceLock_ = std::make_unique<QLockFile>(path);
    instanceLock_->setStaleLockTime(0);  // a lock whose process is gone counts as free
    // tryLock(0) does not wait: a lock held by another copy gives true at once.
    return !instanceLock_->tryLock(0);
}

bool frmOpen::Form_Load(const QStringList& arguments)
{
    if (AnotherCopyRuns()) {
        ui::Current().MessageBox(this, modMain::LoadMessageOrEmpty(modMain::kTextAlreadyStarted),
                                 modMain::LoadMessageOrEmpty(modMain::kTextProgramTitle), ui::Icon::Critical,
                                 ui::Buttons::Ok);
        return false;
    }
    // The language text "JP" picks one part number and every other text picks the other. The
    // company line tests for "EN" instead, so any language but EN gets the Japanese caption.
    const bool japanese = modMain::LoadMessageOrEmpty(modMain::kTextLanguage) == QLatin1String("JP");
    lblVersion_->setText(QStringLiteral("P.No.") + (japanese ? QStringLiteral("07114") : QStringLiteral("07115")));
    lblVersion_->adjustSize();
    lblCompany_->setText(modMain::LoadMessageOrEmpty(modMain::kTextLanguage) == QLatin1String("EN")
                             ? QStringLiteral("Gas Detection Instruments")
                             : QStringLiteral("ガス検知器"));
    lblCompany_->adjustSize();
    // The layout runs after the labels have their final texts, since it sizes the card from their
    // widths.
    LayoutSplash();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    // The command line is read only after the lock test passes, so a refused second copy applies
    // none of it.
    modMain::ApplyCommandLine(modMain::ParseCommandLine(arguments));
    return true;
}

// Sizes the window from the company label, the picture and margins of 360 twips across and 520
// down. It then right-aligns the text labels 120 twips inside the frame. The notice sits at the
// bottom and the company line above it, so the company label must already hold its text.
void frmOpen::LayoutSplash()
{
    resize(lblCompany_->width() + imgSplash_->width() + twips::ToPixels(360),
           lblTitle_->height() + imgSplash_->height() + twips::ToPixels(520));
    // The frame is inset 60 twips at the sides and leaves 120 twips at the bottom.
    fraOpen_->setGeometry(twips::ToPixels(60), 0, width() - twips::ToPixels(120), height() - twips::ToPixels(120));
    const int m = twips::ToPixels(120);
    lblTitle_->move(twips::ToPixels(240), twips::ToPixels(240));
    // The TM mark sits directly after the end of the title.
    lblTM_->move(lblTitle_->x() + lblTitle_->width(), twips::ToPixels(240));
    const int lineY = lblTitle_->y() + lblTitle_->height() + twips::ToPixels(60);
    linBorder_->setGeometry(m, lineY, fraOpen_->width() - 2 * m, 2);
    const int right = fraOpen_->width() - m;
    lblPCs_->move(right - lblPCs_->width(), lineY);
    lblVersion_->move(right - lblVersion_->width(), lblPCs_->y() + lblPCs_->height() + m);
    lblNotice_->move(right - lblNotice_->width(), fraOpen_->height() - m - lblNotice_->height());
    lblCompany_->move(right - lblCompany_->width(), lblNotice_->y() - m - lblCompany_->height());
}

void frmOpen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Resetting the count makes a second show wait the full five ticks again.
    tickCount_ = 0;
    tmrTimer_.start();
}

void frmOpen::mouseDoubleClickEvent(QMouseEvent*)
{
    ui::Current().MessageBox(this, QStringLiteral("Pause!!"), QStringLiteral("Pause"), ui::Icon::Information,
                             ui::Buttons::Ok);
}
