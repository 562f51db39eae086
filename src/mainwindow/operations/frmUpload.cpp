#include "mainwindow/operations/frmUpload.h"

#include "core/modMain.h"
#include "core/modMainText.h"
#include "link/LinkOperations.h"
#include "platform/units/Twips.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace {
constexpr int kMargin = 60;
constexpr int kAnimationPixels = 64;
constexpr int kWidthPixels = 288;
constexpr int kWidthExtraTwips = 240;
constexpr int kTextCancel = 6005;
constexpr int kTextCancelling = 6006;
// Captions and labels by operation mode.
constexpr int kTextUploading = 6001;
constexpr int kTextAdjustingZero = 6002;
constexpr int kTextAdjustingSpan = 6003;
constexpr int kTextDownloading = 6004;
constexpr int kTextWriting = 6058;

QRect ToPixels(const QRect& box)
{
    return {twips::ToPixels(box.x()), twips::ToPixels(box.y()), twips::ToPixels(box.width()),
            twips::ToPixels(box.height())};
}
} // namespace

frmUpload::Layout frmUpload::ComputeLayout(int labelHeightTwips, bool buttonVisible)
{
    Layout l;
    const int width = twips::FromPixels(kWidthPixels) + kWidthExtraTwips;
    const double factor = buttonVisible ? 2.6 : 2.0;
    const int height = twips::FromPixels(kAnimationPixels) + int(std::lround(labelHeightTwips * factor));
    l.window = QSize(width, height);
    l.animation = QRect(kMargin, kMargin, width - 2 * kMargin, twips::FromPixels(kAnimationPixels));
    const int labelTop = l.animation.y() + l.animation.height() + kMargin;
    l.label = QRect(kMargin, labelTop, width - 2 * kMargin, labelHeightTwips);
    if (buttonVisible)
        l.button = QRect(kMargin, labelTop + labelHeightTwips + kMargin, width - 2 * kMargin,
                         height - labelTop - labelHeightTwips - 2 * kMargin);
    return l;
}

frmUpload::ModeTexts frmUpload::TextsForMode(int operationMode)
{
    switch (operationMode) {
    case 1:
        return {kTextUploading, true};
    case 3:
        return {kTextAdjustingZero, false};
    case 4:
        return {kTextAdjustingSpan, false};
    case 5:
    case 6:
        return {kTextDownloading, true};
    case 8:
        return {kTextWriting, false};
    default: // idle, and any mode without texts of its own
        return {kTextDownloading, false};
    }
}

frmUpload::frmUpload(int operationMode, LinkOperations* link, QWidget* parent, const QFont& displayFont,
                     const QString& appFolder)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_link(link)
{
    setObjectName(QStringLiteral("frmUpload"));
    setModal(false);
    m_animation = new QLabel(this);
    m_animation->setObjectName(QStringLiteral("amnUpload"));
    m_animation->setAlignment(Qt::AlignCenter);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblUpload"));
    m_label->setAlignment(Qt::AlignCenter);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("cmdUpload"));
    m_button->setAutoDefault(false);
    connect(m_button, &QPushButton::clicked, this, &frmUpload::CancelClicked);

    ApplyFont(displayFont);
    const ModeTexts texts = TextsForMode(operationMode);
    const QString text = modMain::LoadMessageOrEmpty(texts.text);
    setWindowTitle(text);
    m_label->setText(text);
    m_button->setText(modMain::LoadMessageOrEmpty(kTextCancel));
    m_button->setHidden(!texts.cancelShown);
    m_canceled = false;

    // The clip comes with the installation; a missing or unreadable one leaves the space empty.
    const QString folder = appFolder.isEmpty() ? QDir::currentPath() : appFolder;
    const QString clip = QDir(folder).filePath(QStringLiteral("Filemove.avi"));
    if (QFileInfo::exists(clip)) {
        m_movie = new QMovie(clip, QByteArray(), this);
        if (m_movie->isValid()) {
            m_animation->setMovie(m_movie);
            m_movie->start();
        }
    }
    ApplyFont(displayFont);
    ApplyLayout();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }

    // Stays in front while the main window works.
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            raise();
            activateWindow();
        }
    });
    m_timer.start();
}

frmUpload::~frmUpload()
{
    m_timer.stop();
}

bool frmUpload::AnimationPlaying() const
{
    return m_movie && m_movie->isValid() && m_movie->state() == QMovie::Running;
}

void frmUpload::ApplyFont(const QFont& font)
{
    for (QWidget* w : {static_cast<QWidget*>(m_animation), static_cast<QWidget*>(m_label),
                       static_cast<QWidget*>(m_button)}) {
        QFont f = w->font();
        modMain::CopyFont(f, font);
        w->setFont(f);
    }
}

void frmUpload::ApplyLayout()
{
    if (m_layingOut)
        return;
    m_layingOut = true;
    const Layout l = ComputeLayout(kLabelHeightTwips, !m_button->isHidden());
    setFixedSize(twips::ToPixels(l.window.width()), twips::ToPixels(l.window.height()));
    m_animation->setGeometry(ToPixels(l.animation));
    m_label->setGeometry(ToPixels(l.label));
    if (!m_button->isHidden())
        m_button->setGeometry(ToPixels(l.button));
    m_layingOut = false;
}

void frmUpload::SetProgressText(const QString& text)
{
    m_label->setText(text);
    m_label->repaint();
}

void frmUpload::CancelClicked()
{
    if (!m_button->isEnabled() || m_button->isHidden())
        return;
    m_label->setText(modMain::LoadMessageOrEmpty(kTextCancelling));
    if (m_link) {
        m_link->SetCancel(true);
        m_link->AddLog(QStringLiteral("= User Cancel ="));
    }
    m_canceled = true;
    m_button->setEnabled(false);
}

void frmUpload::keyPressEvent(QKeyEvent* event)
{
    // Esc presses the Cancel button; the window itself never closes on it.
    if (event->key() == Qt::Key_Escape) {
        if (!m_button->isHidden() && m_button->isEnabled())
            m_button->click();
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
    m_timer.stop();
    QDialog::closeEvent(event);
}
