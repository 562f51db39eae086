#include "mainwindow/shell/frmMain.h"

#include "core/VbDate.h"
#include "core/modMain.h"
#include "instrument/clsInstrument.h"
#include "instrument/frmFsDialog.h"
#include "link/uclZmif.h"
#include "mainwindow/shell/SerialLogFiles.h"
#include "mainwindow/shell/ShellSettings.h"
#include "mainwindow/shell/TextFit.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/Twips.h"
#include "platform/ui/Ui.h"

#include <QCloseEvent>
#include <QFontInfo>
#include <QStyle>

frmMain::frmMain(QWidget* parent, uclZmif* link) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setMinimumSize(twips::ToPixels(layout::kMinWindowWidth), twips::ToPixels(layout::kMinWindowHeight));
    // The defined size of the window, 11910 x 9570 twips; the first layout raises the height.
    resize(twips::ToPixels(11910), twips::ToPixels(9570));

    download_ = new DownloadPage(this);
    instruments_ = new InstrumentsPage(this);
    data_ = new DataPage(this);
    dataView_ = new DataViewPage(this);
    history_ = new HistoryPage(this);
    set_ = new SetPage(this);
    time_ = new TimePage(this);
    fraMenu = {download_, instruments_, data_, dataView_, history_, set_, time_};
    for (Page* page : fraMenu) {
        page->hide();
        QFont bold = page->font();
        bold.setBold(true);
        page->setFont(bold);
    }

    const QStyle::StandardPixmap icons[layout::kPageButtonCount] = {
        QStyle::SP_ArrowDown,          QStyle::SP_MessageBoxInformation, QStyle::SP_DirOpenIcon,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogContentsView, QStyle::SP_DialogCloseButton,
        QStyle::SP_BrowserReload};
    for (int i = 0; i < layout::kPageButtonCount; ++i) {
        auto* button = new QToolButton(this);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // Every button shows a picture of the same size: a standard picture that the style has
        // only in a small size is scaled up rather than left small.
        const QIcon icon = style()->standardIcon(icons[i]);
        const QSize largest = icon.actualSize(QSize(32, 32));
        if (!largest.isEmpty() && largest.width() < 32)
            button->setIcon(QIcon(icon.pixmap(largest).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        else
            button->setIcon(icon);
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(false);
        connect(button, &QToolButton::clicked, this, [this, i] { cmdInst_Click(i); });
        cmdInst[i] = button;
    }
    SetButtonCaption(6, QStringLiteral("Time"));
    cmdInst[6]->hide();

    uclZM43 = link ? link : new uclZmif(this);
    uclZM43->setParent(this);

    for (int i : {0, 1, 2, 3, 7})
        connect(set_->cmdOptionDisp[i], &QPushButton::clicked, this, [this, i] { cmdOptionDisp_Click(i); });

    tmrInter.setInterval(100);
}

frmMain::~frmMain() = default;

void frmMain::SetButtonCaption(int index, const QString& caption)
{
    buttonCaption_[index] = caption;
    FitButtonCaptions();
}

void frmMain::FitButtonCaptions()
{
    // The captions go under the pictures in the display font, or all in one smaller size where
    // a word would not fit a button's width or the lines its height (a large font on a small
    // window).
    const QFont base = font();
    auto sized = [&](float pointSize) {
        QFont f = base;
        f.setPointSizeF(pointSize);
        return f;
    };
    int width = cmdInst[0]->width();
    int height = cmdInst[0]->height();
    for (const QToolButton* button : cmdInst) {
        width = std::min(width, button->width());
        height = std::min(height, button->height());
    }
    const float room = float(twips::FromPixels(width - 8));
    const float lines = float(twips::FromPixels(height - cmdInst[0]->iconSize().height() - 14));
    const float size = float(base.pointSizeF() > 0 ? base.pointSizeF() : layout::kDesignPointSize);
    QStringList captions;
    for (const QString& caption : buttonCaption_)
        captions << caption;
    const std::vector<layout::CaptionFit> fits = layout::FitCaptions(
        captions, room, lines, size, std::min(size, 7.0F),
        [&](const QString& text, float pt) {
            return float(twips::FromPixels(QFontMetrics(sized(pt)).horizontalAdvance(text)));
        },
        [&](float pt) { return float(twips::FromPixels(QFontMetrics(sized(pt)).height())); });
    for (int k = 0; k < layout::kPageButtonCount; ++k) {
        cmdInst[k]->setFont(sized(fits[size_t(k)].PointSize));
        cmdInst[k]->setText(fits[size_t(k)].Text);
    }
}

clsInstrument& frmMain::EnsureInstrument()
{
    if (!currentInstrument_)
        currentInstrument_ = std::make_unique<clsInstrument>();
    return *currentInstrument_;
}

int frmMain::VisiblePage() const
{
    std::array<bool, layout::kPageCount> visible{};
    for (int i = 0; i < layout::kPageCount; ++i)
        visible[i] = fraMenu[i]->isVisibleTo(this);
    return layout::FirstVisiblePage(visible);
}

void frmMain::ShowPage(int page)
{
    if (page < 0 || page >= layout::kPageCount)
        return;
    for (Page* p : fraMenu)
        p->setVisible(false);
    fraMenu[page]->setVisible(true);
    fraMenu[page]->repaint();
    if (page == 2)
        data_->lvwLog->setFocus();
    Form_Resize();
    emit PageShown(page);
}

void frmMain::cmdInst_Click(int index)
{
    auto run = [](const std::function<void()>& hook) {
        if (hook)
            hook();
    };
    switch (index) {
    case 0:
        run(hooks.ShowDownloadStatus);
        break;
    case 1:
        if (hooks.ShowInstrumentInfo)
            hooks.ShowInstrumentInfo(EnsureInstrument());
        else
            EnsureInstrument();
        break;
    case 2:
        cmdInst[2]->setEnabled(false);
        run(hooks.BuildLogTree);
        run(hooks.RefreshDataPage);
        cmdInst[2]->setEnabled(true);
        break;
    case 3:
        run(hooks.ShowCalHistory);
        run(hooks.ShowBumpHistory);
        break;
    case 4:
        run(hooks.ShowOptionPage);
        break;
    case 5:
        close();
        return;
    case 6:
        run(hooks.FillSerialList);
        break;
    default:
        return;
    }
    ShowPage(layout::PageOfButton(index));
}

void frmMain::Form_Resize()
{
    if (isMinimized())
        return;
    // Raising the size raises a resize event that runs this again; each pass sets absolute
    // places from the current size, so the nested pass and this one agree.
    const layout::WindowSize size =
        layout::EnforceMinimum({float(twips::FromPixels(width())), float(twips::FromPixels(height()))});
    if (twips::ToPixels(size.Width) > width() || twips::ToPixels(size.Height) > height())
        resize(std::max(width(), twips::ToPixels(size.Width)), std::max(height(), twips::ToPixels(size.Height)));

    layout::Frame f = layout::FrameLayout(twips::FromPixels(width()), twips::FromPixels(height()));
    // Shown, the seventh button would reach past the window's bottom edge, its caption cut
    // there: the buttons then share the column down to that edge.
    const float over = f.Buttons[layout::kPageButtonCount - 1].Bottom() - float(twips::FromPixels(height()));
    if (cmdInst[layout::kPageButtonCount - 1]->isVisibleTo(this) && over > 0) {
        const float shorter = (over + 60) / float(layout::kPageButtonCount);
        for (int k = 0; k < layout::kPageButtonCount; ++k) {
            f.Buttons[k].Height -= shorter;
            f.Buttons[k].Top -= shorter * float(k);
        }
    }
    for (Page* page : fraMenu)
        twips::Place(page, f.Page);
    const int visible = VisiblePage();
    if (visible >= 0)
        fraMenu[visible]->Arrange();
    for (int k = 0; k < layout::kPageButtonCount; ++k)
        twips::Place(cmdInst[k], f.Buttons[k]);
    FitButtonCaptions();
}

void frmMain::Form_Activate()
{
    if (firstActivation_) {
        for (Page* page : fraMenu) {
            page->move(0, page->y());
            page->setVisible(false);
        }
        download_->setVisible(true);
        uclZM43->AddLog(modMain::LoadMessageOrEmpty(kTextLogPortStandby, {vb::NowText()}));
        firstActivation_ = false;
        Form_Resize();
        emit PageShown(0);
        return;
    }
    Form_Resize();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Not every platform activates a window that is shown (the offscreen one does not), so
    // the first showing counts as the first activation.
    if (firstActivation_)
        Form_Activate();
}

void frmMain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmMain::AddStatusLine(const QString& text, const QColor& color)
{
    download_->rtbLog->AddLine(text, color);
}

void frmMain::ArchiveSerialLog()
{
    QString failure;
    seriallog::ArchiveSerialLog(appFolder_, QDateTime::currentDateTime(), &failure);
    if (!failure.isEmpty())
        AddStatusLine(failure, QColor(255, 0, 0));
}

void frmMain::cmdOptionDisp_Click(int index)
{
    QPushButton* button = set_->cmdOptionDisp[index];
    if (index == 0) {
        // The dialog lists the faces the system has; a stored name it substitutes (Arial drawn in
        // Liberation Sans) is not among them, so the dialog opens on the face actually drawn.
        // It also opens on the style drawn, named as the face names it: without a name it looks
        // for the weight's translated name ("標準" in Japanese), finds no such style and opens on
        // its first one ("Bold").
        const QFontInfo shown(button->font());
        QFont drawn = button->font();
        drawn.setFamily(shown.family());
        drawn.setStyleName(shown.styleName());
        if (const std::optional<QFont> chosen = ui::Current().ChooseFont(this, drawn)) {
            QFont f = button->font();
            // The face drawn chosen again keeps the name it was stored by.
            if (chosen->family() != shown.family())
                f.setFamily(chosen->family());
            f.setPointSizeF(chosen->pointSizeF());
            f.setBold(chosen->bold());
            f.setItalic(chosen->italic());
            f.setUnderline(chosen->underline());
            button->setFont(f);
            button->setText(shellsettings::FontCaption(f));
            // The button takes the width its new caption needs.
            Form_Resize();
        }
    } else if (index >= 1 && index <= 3) {
        if (const std::optional<QColor> chosen = ui::Current().ChooseColor(this, SetPage::ButtonColor(button))) {
            SetPage::SetButtonColor(button, *chosen);
            // Button i colours series i - 1, the series that GraphColors(i - 1) colours at
            // every later build of the graph.
            dataView_->vlnGraph->SetValueColor(index - 1, shellsettings::FromQColor(*chosen));
        }
    } else if (index == 7) {
        frmFsDialog dialog(this);
        dialog.setFont(font());
        dialog.SetInstrument(&EnsureInstrument());
        dialog.exec();
        if (hooks.ShowOptionPage)
            hooks.ShowOptionPage();
    }
}
