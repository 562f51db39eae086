/*
 * Builds the password dialog: a prompt, a masked field and two buttons. The constructor measures
 * every prompt and every step caption in the display font, so one width fits all steps, then
 * centres the dialog. Button 0 checks the entered password against the settings at any step.
 * Button 1's caption records the step of a change: Change Password, then current, new and confirm,
 * and back to rest. resizeEvent places the rows inside kMargin and fixes the height from them.
 */
#include "core/ui/frmPassword.h"

#include "core/AppPassword.h"
#include "core/Settings.h"
#include "core/modMain.h"
#include "core/ui/DialogFont.h"
#include "core/ui/TextNumbers.h"
#include "platform/ui/Ui.h"
#include "platform/units/Twips.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using namespace coreui;
using modMain::LoadMessage;

namespace {
// The room between the controls and the dialog's edges, and between the two buttons.
const int kMargin = twips::ToPixels(120);
const int kGap = twips::ToPixels(60);
}  // namespace

frmPassword::frmPassword(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(LoadMessage(kTextPasswordTitle));
    // The context help button is removed from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(twips::ToPixels(4365), twips::ToPixels(1005));
    lblPass = new QLabel(this);
    lblPass->setGeometry(0, 0, twips::ToPixels(4332), twips::ToPixels(252));
    txtPass = new QLineEdit(this);
    txtPass->setEchoMode(QLineEdit::Password);
    txtPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*" for each character
    txtPass->setGeometry(0, twips::ToPixels(240), twips::ToPixels(4332), twips::ToPixels(372));
    for (int i = 0; i < 2; ++i) {
        cmdPass[i] = new QPushButton(this);
        cmdPass[i]->setGeometry(twips::ToPixels(2160 * i), twips::ToPixels(600), twips::ToPixels(2172),
                                twips::ToPixels(372));
        // With autoDefault off on both buttons, a focused "Change Password" does not take Enter
        // from the default button.
        cmdPass[i]->setAutoDefault(false);
        // i is captured by value, so each button passes its own index.
        connect(cmdPass[i], &QPushButton::clicked, this, [this, i] { cmdPass_Click(i); });
    }
    // Enter presses "Continue" in every step.
    cmdPass[0]->setDefault(true);

    cmdPass[0]->setText(LoadMessage(kTextContinue));
    cmdPass[1]->setText(LoadMessage(kTextChangePassword));
    lblPass->setText(LoadMessage(kTextInputPassword));
    txtPass->clear();

    // Every control takes the display font.
    coreui::ApplyDisplayFont(*this);
    // The rows as tall as the font needs.
    lblPass->resize(lblPass->width(), std::max(lblPass->height(), lblPass->sizeHint().height()));
    txtPass->resize(txtPass->width(), std::max(txtPass->height(), txtPass->sizeHint().height()));
    for (QPushButton* b : cmdPass)
        b->resize(b->width(), std::max(b->height(), b->sizeHint().height()));
    // As wide as the longest prompt and step caption need in this font, so that no step cuts its
    // text and the dialog keeps one width through a change.
    const QFontMetrics fm(lblPass->font());
    int prompt = 0;
    for (int n : {kTextInputPassword, kTextInputCurrent, kTextInputNew, kTextInputNewAgain})
        prompt = std::max(prompt, fm.horizontalAdvance(LoadMessage(n)));
    int button = 0;
    for (int n : {kTextContinue, kTextChangePassword, kTextCurrentPassword, kTextNewPassword, kTextConfirmPassword}) {
        // A parentless probe button in the buttons' font is measured and destroyed on each pass;
        // it is never shown.
        QPushButton probe(LoadMessage(n));
        probe.setFont(cmdPass[1]->font());
        button = std::max({button, probe.sizeHint().width(), coreui::PushButtonWidth(probe, probe.text())});
    }
    // The widest of three needs: the design's 4332 twips, the longest prompt plus the label's
    // margins and 4 pixels, and two widest captions plus the gap.
    const int inner = std::max({twips::ToPixels(4332), prompt + 2 * lblPass->margin() + 4, 2 * button + kGap});
    // Only the width is set here; resizeEvent then fixes the height to the rows.
    resize(inner + 2 * kMargin, height());

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
    }
}

// The dialog lives on the stack. The exec result is not read; only accepted_, set by a right
// "Continue", decides.
bool frmPassword::Ask(QWidget* parent)
{
    frmPassword dialog(parent);
    dialog.exec();
    return dialog.PasswordAccepted();
}

void frmPassword::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The setFixedHeight below raises another resize, which this guard returns from.
    if (inResize_)
        return;
    inResize_ = true;
    // The rows of the design inside a margin on every side.
    const int w = width() - 2 * kMargin;
    lblPass->setGeometry(kMargin, kMargin, w, lblPass->height());
    txtPass->setGeometry(kMargin, lblPass->y() + lblPass->height(), w, txtPass->height());
    const int top = txtPass->y() + txtPass->height() + twips::ToPixels(60);
    // The width is split around the gap: w = 301 and kGap = 4 give a left button of 148 and a
    // right one of 149 at offset 152.
    cmdPass[0]->setGeometry(kMargin, top, w / 2 - kGap / 2, cmdPass[0]->height());
    cmdPass[1]->setGeometry(kMargin + w / 2 + kGap / 2, top, w - w / 2 - kGap / 2, cmdPass[1]->height());
    // The inner height: the buttons' bottom and the margin below them.
    setFixedHeight(top + cmdPass[0]->height() + kMargin);
    inResize_ = false;
}

// The prompt label and the caption of button 1 together mark the step; focus returns to the field
// for the next entry.
void frmPassword::Step(int prompt, int caption)
{
    lblPass->setText(LoadMessage(prompt));
    cmdPass[1]->setText(LoadMessage(caption));
    txtPass->setFocus();
}

void frmPassword::BackToRest() { Step(kTextInputPassword, kTextChangePassword); }

// An empty Continue closes without accepting, and a wrong one keeps the dialog open after the
// error box. Button 1 finds its step by comparing its caption with the loaded texts. Steps move
// only on acceptable input: a right current password, then a non-empty new one, then the confirm
// step.
void frmPassword::cmdPass_Click(int index)
{
    const QString entry = txtPass->text();
    modMain::Settings& settings = modMain::CurrentSettings;
    if (index == 0) {
        if (entry.isEmpty()) {
            close();
            return;
        }
        if (modMain::VerifyAppPassword(settings, entry)) {
            accepted_ = true;
            close();
            return;
        }
        ui::Current().MessageBox(this, LoadMessage(kTextIncorrectPassword), LoadMessage(kTextPasswordTitle),
                                 ui::Icon::Critical, ui::Buttons::Ok);
        return;
    }
    if (index != 1)
        return;
    const QString step = cmdPass[1]->text();
    if (step == LoadMessage(kTextChangePassword)) {
        txtPass->clear();
        Step(kTextInputCurrent, kTextCurrentPassword);
    } else if (step == LoadMessage(kTextCurrentPassword)) {
        // A wrong current password is ignored: the step stays.
        if (!entry.isEmpty() && modMain::VerifyAppPassword(settings, entry)) {
            txtPass->clear();
            Step(kTextInputNew, kTextNewPassword);
        }
    } else if (step == LoadMessage(kTextNewPassword)) {
        if (!entry.isEmpty()) {
            newPassword_ = entry;
            txtPass->clear();
            Step(kTextInputNewAgain, kTextConfirmPassword);
        }
    } else if (step == LoadMessage(kTextConfirmPassword)) {
        // A password whose hash cannot be made is not changed: the old one stays.
        if (!newPassword_.isEmpty() && newPassword_.toUpper() == entry.toUpper() &&
            modMain::SetAppPassword(settings, entry)) {
            ui::Current().MessageBox(this, LoadMessage(kTextPasswordChanged), LoadMessage(kTextChangeTitle),
                                     ui::Icon::Information, ui::Buttons::Ok);
        } else {
            ui::Current().MessageBox(this, LoadMessage(kTextNotChanged), LoadMessage(kTextChangeTitle),
                                     ui::Icon::Critical, ui::Buttons::Ok);
            txtPass->clear();
        }
        // Success and failure both forget the new password and return to the rest step.
        newPassword_.clear();
        BackToRest();
    }
}
