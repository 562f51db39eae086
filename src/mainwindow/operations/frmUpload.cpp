#include "mainwindow/operations/frmUpload.h"

#include "core/modMain.h"
#include "core/modMainText.h"
#include "core/ui/DialogFont.h"
#include "link/LinkOperations.h"
#include "mainwindow/operations/TextNumbers.h"
#include "platform/units/Twips.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kMargin = 60;
constexpr int kAnimationPixels = 64;
constexpr int kWidthPixels = 288;
constexpr int kWidthExtraTwips = 240;

QRect ToPixels(const QRect& box)
{
    return {twips::ToPixels(box.x()), twips::ToPixels(box.y()), twips::ToPixels(box.width()),
            twips::ToPixels(box.height())};
}
} // namespace

frmUpload::Layout frmUpload::ComputeLayout(int labelHeightTwips, bool buttonVisible, int barHeightTwips,
                                           int buttonHeightTwips, bool clipShown)
{
    Layout l;
    const int width = twips::FromPixels(kWidthPixels) + kWidthExtraTwips;
    const double factor = buttonVisible ? 2.6 : 2.0;
    int height = twips::FromPixels(kAnimationPixels) + int(std::lround(labelHeightTwips * factor));
    l.animation = QRect(kMargin, kMargin, width - 2 * kMargin, twips::FromPixels(kAnimationPixels));
    const int barHeight = std::min(barHeightTwips, l.animation.height());
    // The bar spans the animation's box, so its sides line up with the label's and the button's.
    l.bar = QRect(l.animation.x(), l.animation.y() + (l.animation.height() - barHeight) / 2, l.animation.width(),
                  barHeight);
    const int labelTop = l.animation.y() + l.animation.height() + kMargin;
    l.label = QRect(kMargin, labelTop, width - 2 * kMargin, labelHeightTwips);
    // The window grows where the button would be lower than its caption needs.
    if (buttonVisible)
        height = std::max(height, labelTop + labelHeightTwips + buttonHeightTwips + 2 * kMargin);
    l.window = QSize(width, height);
    if (buttonVisible)
        l.button = QRect(kMargin, labelTop + labelHeightTwips + kMargin, width - 2 * kMargin,
                         height - labelTop - labelHeightTwips - 2 * kMargin);
    if (clipShown)
        return l;
    // No clip: the window keeps its size, and the room the clip would have taken is shared out
    // evenly, so the bar does not float in an empty band with the text pressed onto the button.
    const int rows = barHeightTwips + labelHeightTwips + (buttonVisible ? buttonHeightTwips : 0);
    const int spaces = buttonVisible ? 4 : 3;
    // In whole pixels; what is left over goes half above, half below.
    const int pixel = twips::FromPixels(1);
    const int space = std::max(kMargin, (height - rows) / spaces / pixel * pixel);
    const int top = space + std::max(0, height - rows - spaces * space) / 2 / pixel * pixel;
    l.bar = QRect(space, top, width - 2 * space, barHeightTwips);
    l.label = QRect(space, l.bar.bottom() + 1 + space, width - 2 * space, labelHeightTwips);
    if (buttonVisible)
        l.button = QRect(space, l.label.bottom() + 1 + space, width - 2 * space, buttonHeightTwips);
    const int last = buttonVisible ? l.button.bottom() : l.label.bottom();
    l.window.setHeight(std::max(height, last + 1 + space));
    return l;
}

frmUpload::ModeTexts frmUpload::TextsForMode(OperationMode mode)
{
    using namespace operations;
    switch (mode) {
    case OperationMode::MemoryTransfer:
        return {kTextNowUploading, true};
    case OperationMode::ZeroCalibration:
        return {kTextAdjustingZero, false};
    case OperationMode::SpanCalibration:
        return {kTextAdjustingSpan, false};
    case OperationMode::CompleteDownload:
    case OperationMode::Automatic:
        return {kTextNowDownloading, true};
    case OperationMode::WritingFile:
        return {kTextNowWriting, false};
    case OperationMode::Idle:
        break;
    }
    return {kTextNowDownloading, false};
}

frmUpload::frmUpload(OperationMode operationMode, LinkOperations* link, QWidget* parent, const QFont& displayFont,
                     const QString& appFolder)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), link_(link)
{
    setObjectName(QStringLiteral("frmUpload"));
    setModal(false);
    animation_ = new QLabel(this);
    animation_->setObjectName(QStringLiteral("amnUpload"));
    animation_->setAlignment(Qt::AlignCenter);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lblUpload"));
    label_->setAlignment(Qt::AlignCenter);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("prgUpload"));
    bar_->setFormat(QStringLiteral("%v / %m"));
    bar_->setAlignment(Qt::AlignCenter);
    bar_->hide();
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("cmdUpload"));
    button_->setAutoDefault(false);
    connect(button_, &QPushButton::clicked, this, &frmUpload::CancelClicked);

    ApplyFont(displayFont);
    const ModeTexts texts = TextsForMode(operationMode);
    const QString text = modMain::LoadMessageOrEmpty(texts.text);
    setWindowTitle(text);
    label_->setText(text);
    button_->setText(modMain::LoadMessageOrEmpty(operations::kTextCancel));
    button_->setHidden(!texts.cancelShown);
    canceled_ = false;

    // The clip comes with the installation; a missing or unreadable one leaves the space empty.
    const QString folder = appFolder.isEmpty() ? QDir::currentPath() : appFolder;
    const QString clip = QDir(folder).filePath(QStringLiteral("Filemove.avi"));
    if (QFileInfo::exists(clip)) {
        movie_ = new QMovie(clip, QByteArray(), this);
        if (movie_->isValid()) {
            animation_->setMovie(movie_);
            movie_->start();
        }
    }
    ApplyFont(displayFont);
    ShowBusy();
    ApplyLayout();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }

    // Stays in front while the main window works.
    timer_.setInterval(500);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            raise();
            activateWindow();
        }
    });
    timer_.start();
}

frmUpload::~frmUpload()
{
    timer_.stop();
}

bool frmUpload::AnimationPlaying() const
{
    return movie_ && movie_->isValid() && movie_->state() == QMovie::Running;
}

void frmUpload::ApplyFont(const QFont& font)
{
    coreui::ApplyFont(*this, font);
}

void frmUpload::ApplyLayout()
{
    if (layingOut_)
        return;
    layingOut_ = true;
    // The label's line as high as the display font needs, never lower than designed.
    const int labelHeight = std::max(kLabelHeightTwips, twips::FromPixels(label_->fontMetrics().height() + 2));
    const Layout l = ComputeLayout(labelHeight, !button_->isHidden(), kBarHeightTwips,
                                   twips::FromPixels(button_->fontMetrics().height() + 6),
                                   AnimationPlaying());
    setFixedSize(twips::ToPixels(l.window.width()), twips::ToPixels(l.window.height()));
    animation_->setGeometry(ToPixels(l.animation));
    bar_->setGeometry(ToPixels(l.bar));
    label_->setGeometry(ToPixels(l.label));
    if (!button_->isHidden())
        button_->setGeometry(ToPixels(l.button));
    layingOut_ = false;
}

void frmUpload::SetProgressText(const QString& text)
{
    label_->setText(text);
}

void frmUpload::SetProgress(int done, int total)
{
    if (total <= 0) {
        ShowBusy();
        return;
    }
    // The bar paints itself at once when its text changes; a step every few hundred microseconds
    // is shown a few times a second, its first and last step always.
    const bool edge = done <= 0 || done >= total || total != bar_->maximum();
    if (!edge && barClock_.isValid() && barClock_.elapsed() < kBarIntervalMs)
        return;
    barClock_.start();
    bar_->setRange(0, total);
    bar_->setValue(std::clamp(done, 0, total));
    bar_->setTextVisible(true);
    bar_->show();
}

void frmUpload::ShowBusy()
{
    // Without a count (reading the instrument, listing its files) the box shows that work goes
    // on: a moving bar, unless the clip already moves there.
    bar_->setRange(0, 0);
    bar_->setTextVisible(false);
    bar_->setVisible(!AnimationPlaying());
}

void frmUpload::CancelClicked()
{
    if (!button_->isEnabled() || button_->isHidden())
        return;
    label_->setText(modMain::LoadMessageOrEmpty(operations::kTextCancelling));
    if (link_) {
        link_->SetCancel(true);
        link_->AddLog(QStringLiteral("= User Cancel ="));
    }
    canceled_ = true;
    button_->setEnabled(false);
}

void frmUpload::keyPressEvent(QKeyEvent* event)
{
    // Esc presses the Cancel button; the window itself never closes on it.
    if (event->key() == Qt::Key_Escape) {
        if (!button_->isHidden() && button_->isEnabled())
            button_->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmUpload::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ApplyLayout();
}

void frmUpload::closeEvent(QCloseEvent* event)
{
    timer_.stop();
    QDialog::closeEvent(event);
}
