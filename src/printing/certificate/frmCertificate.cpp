#include "printing/certificate/frmCertificate.h"

#include "core/modMain.h"
#include "platform/print/PainterSurface.h"
#include "platform/ui/Ui.h"
#include "platform/units/Twips.h"
#include "printing/certificate/CertificateSheet.h"
#include "printing/certificate/PrintCertificatePage.h"
#include "printing/certificate/TextNumbers.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace certificate {

namespace {

QRect Pixels(const QRect& t)
{
    return QRect(twips::ToPixels(t.x()), twips::ToPixels(t.y()), twips::ToPixels(t.width()),
                 twips::ToPixels(t.height()));
}

// The five gas columns of the result table reach past the other rows as designed; on screen the
// rows of the content column reach as far, so that the sheet ends in one straight edge (the
// printed page spreads its columns over its own width) and no gas column gets narrower.
constexpr int kContentRight = 2415 + 7260;
constexpr int kTableRight = 4830 + 5 * 1215;

QRect OnScreen(const SheetBox& box)
{
    QRect r = box.rect;
    const int right = r.x() + r.width();
    if (box.kind == SheetBox::Kind::TextBox && box.index == Executor)
        r.translate(kTableRight - kContentRight, 0);  // the executor's box stays at the right edge
    else if (right >= kContentRight - 5 && right <= kContentRight)
        r.setWidth(kTableRight - r.x());
    return Pixels(r);
}

// The room the window keeps around the sheet: above the Align frame, between that frame and the
// first row, and below the executor's line. Left and right the sheet stands centred, which
// leaves about twice as much.
constexpr int kMarginTwips = 120;

// The narrowest page a report is printed on (A4 portrait, less a quarter inch each side).
constexpr double kReferencePageWidth = 11906 - 2 * 360;

const QString kTextNames[kTypedTextCount] = {QStringLiteral("txtLABO_NAME"), QStringLiteral("txtLABO_ADR"),
                                        QStringLiteral("txtSTD"),       QStringLiteral("txtTRACE"),
                                        QStringLiteral("txtENV"),       QStringLiteral("txtOBSERV"),
                                        QStringLiteral("txtEXEC")};

}  // namespace

QFont TextBoxFont(double points)
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    font.setPointSizeF(points);
    return font;
}

// ---- LimitedTextBox ----

LimitedTextBox::LimitedTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) { OnChange(position, removed, added); });
}

int LimitedTextBox::StoredLength(const QString& plain)
{
    return int(plain.size() + plain.count(QLatin1Char('\n')));
}

QString LimitedTextBox::Text() const
{
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void LimitedTextBox::SetText(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    cutting_ = true;
    setPlainText(plain);
    cutting_ = false;
    length_ = StoredLength(toPlainText());
}

void LimitedTextBox::OnChange(int position, int, int added)
{
    if (cutting_)
        return;
    const int before = length_;
    int now = StoredLength(toPlainText());
    const int allowed = std::max(limit_, before);
    if (limit_ > 0 && now > allowed && added > 0) {
        // Cut the inserted characters from their end until the text is back within the limit.
        cutting_ = true;
        QTextCursor cut(document());
        int end = position + added;
        while (now > allowed && end > position) {
            cut.setPosition(end - 1);
            cut.setPosition(end, QTextCursor::KeepAnchor);
            cut.removeSelectedText();
            --end;
            now = StoredLength(toPlainText());
        }
        cutting_ = false;
    }
    length_ = now;
}

// ---- frmCertificate ----

frmCertificate::frmCertificate(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Calibration Report"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setFixedSize(twips::ToPixels(kClientWidth), twips::ToPixels(kClientHeight));

    pic1 = new QWidget(this);
    pic1->setObjectName(QStringLiteral("pic1"));
    // Within the window (the designed box is a little wider than the client area).
    pic1->setGeometry(Pixels({0, 0, std::min(11415, kClientWidth), kSheetHeight}));
    pic2 = new QWidget(pic1);
    pic2->setObjectName(QStringLiteral("pic2"));
    pic2->setGeometry(Pixels({0, 0, kSheetWidth, kSheetHeight}));
    pic2->setAutoFillBackground(true);
    // The sheet's labels in a small user-interface face, as the designed window's default font.
    QFont sheetFont = pic2->font();
    sheetFont.setPointSizeF(8);
    pic2->setFont(sheetFont);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(Pixels({11040, 0, kScrollWidth, kSheetHeight}));
    VScroll1->setSingleStep(kSmallChange);
    VScroll1->setPageStep(kLargeChange);
    VScroll1->setRange(0, 0);
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) { Scrolled(value); });

    QGroupBox* frame = nullptr;
    for (const SheetBox& box : CertificateSheet()) {
        switch (box.kind) {
        case SheetBox::Kind::Button:
            if (box.name == QLatin1String("Frame1")) {
                frame = new QGroupBox(QStringLiteral("Align"), pic2);
                frame->setObjectName(box.name);
                frame->setLayout(new QHBoxLayout);
                frame->layout()->setContentsMargins(4, 0, 4, 0);
                frame->setGeometry(Pixels(box.rect));
            } else if (box.name == QLatin1String("optLeft") || box.name == QLatin1String("optCenter")) {
                auto* option = new QRadioButton(box.name == QLatin1String("optLeft") ? QStringLiteral("Left")
                                                                                   : QStringLiteral("Center"),
                                                frame);
                option->setObjectName(box.name);
                frame->layout()->addWidget(option);
                (box.name == QLatin1String("optLeft") ? optLeft : optCenter) = option;
                // The designed frame grows only where this platform's font needs more room.
                const QSize need = frame->sizeHint();
                frame->resize(std::max(frame->width(), need.width()), frame->height());
            } else {
                auto* button = new QPushButton(box.name == QLatin1String("cmdPrint") ? QStringLiteral("Print")
                                                                                   : QStringLiteral("Close"),
                                               pic2);
                button->setObjectName(box.name);
                button->setGeometry(Pixels(box.rect));
                (box.name == QLatin1String("cmdPrint") ? cmdPrint : cmdClose) = button;
            }
            break;
        case SheetBox::Kind::TextBox:
            if (box.index == Executor) {
                txtEXEC = new QLineEdit(pic2);
                txtEXEC->setObjectName(box.name);
                txtEXEC->setGeometry(OnScreen(box));
                txtEXEC->setFont(TextBoxFont());
                txtEXEC->setMaxLength(LimitOf(Executor));
            } else {
                auto* edit = new LimitedTextBox(pic2);
                edit->setObjectName(box.name);
                edit->setGeometry(OnScreen(box));
                edit->setFont(TextBoxFont());
                edit->SetMaxLength(LimitOf(TextBox(box.index)));
                edit->setTabChangesFocus(true);
                edit->document()->setDocumentMargin(1);
                texts[size_t(box.index)] = edit;
            }
            break;
        default: {
            auto* label = new QLabel(pic2);
            label->setObjectName(box.name);
            label->setGeometry(OnScreen(box));
            label->setFrameShape(QFrame::Box);
            label->setWordWrap(box.kind == SheetBox::Kind::Title);
            // Centred labels span their box; the instrument's values start at its left edge, the others
            // 120 twips in.
            const bool detectorValue = box.kind == SheetBox::Kind::Value && !box.centred &&
                                       box.rect.x() == 3870;
            const int inset = twips::ToPixels(box.centred || detectorValue ? 0 : 120);
            label->setMargin(detectorValue ? 2 : 0);
            label->setAlignment((box.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
            label->setIndent(box.centred ? 0 : inset);
            if (box.kind == SheetBox::Kind::Title) {
                label->setText(kSectionCaptions[size_t(box.index)]);
                if (box.index == 8)
                    label->setFont(TextBoxFont(8.25));
            } else if (box.kind == SheetBox::Kind::SubCaption) {
                label->setText(box.index < 5 ? kDetectorCaptions[size_t(box.index)]
                                             : kResultCaptions[size_t(box.index - 5)]);
            }
            FitLabel(label);
            labels_[box.name] = label;
            break;
        }
        }
    }
    FitAlignFrame(frame);
    optLeft->setChecked(true);
    connect(optLeft, &QRadioButton::toggled, this, [this](bool on) { SetAlignment(!on); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    VScroll1->setEnabled(false);
    VScroll1->setVisible(false);
    PlaceSheet();
}

void frmCertificate::PlaceSheet()
{
    // As far from the left edge as from the right one, or from the scroll bar when it is shown.
    const int room = VScroll1->isVisibleTo(this) ? VScroll1->x() : width();
    pic2->move(std::max(0, (room - twips::ToPixels(kTableRight)) / 2), pic2->y());
}

void frmCertificate::FitAlignFrame(QGroupBox* frame)
{
    // The frame's title and its options need more height than the designed band above the
    // sheet's first row has in this platform's font, and the band keeps a margin from the
    // window's top: the frame and the buttons beside it move down by that margin, the frame
    // takes the height it needs, and the rows move down until they stand a margin below it.
    // Below the executor's line the sheet keeps the same margin. The window grows by what the
    // sheet grew.
    const int margin = twips::ToPixels(kMarginTwips);
    const int need = std::max(frame->height(), frame->sizeHint().height());
    frame->setGeometry(frame->x(), frame->y() + margin, frame->width(), need);
    for (QPushButton* button : {cmdPrint, cmdClose})
        button->move(button->x(), button->y() + margin);
    const int down = std::max(0, frame->geometry().bottom() + 1 + margin - twips::ToPixels(480));
    for (QWidget* w : pic2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != frame && w != cmdPrint && w != cmdClose)
            w->move(w->x(), w->y() + down);
    }
    const int bottom = std::max(pic2->height() + down, txtEXEC->geometry().bottom() + 1 + margin);
    extraPixels_ = bottom - pic2->height();
    pic2->resize(pic2->width(), bottom);
    pic1->resize(pic1->width(), pic1->height() + extraPixels_);
    setFixedSize(width(), height() + extraPixels_);
}

QLabel* frmCertificate::Label(const QString& name) const
{
    const auto it = labels_.find(name);
    return it == labels_.end() ? nullptr : it->second;
}

void frmCertificate::FitLabel(QLabel* label)
{
    if (label->wordWrap())
        return;
    // A text wider than its box is shown smaller, never cut.
    QFont font = label->parentWidget()->font();
    const int room = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0) - 2;
    while (QFontMetrics(font).horizontalAdvance(label->text()) > room && font.pointSizeF() > 5)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
}

void frmCertificate::SetFields(const CertificateFields& f)
{
    const auto set = [this](const QString& name, const QString& text) {
        QLabel* label = Label(name);
        label->setText(text);
        FitLabel(label);
    };
    set(QStringLiteral("lblDate_val"), f.date);
    set(QStringLiteral("lblNumber_val"), f.number);
    set(QStringLiteral("lblSerial_val"), f.serial);
    set(QStringLiteral("lblManu_val"), f.manufacturer);
    set(QStringLiteral("lblModel_val"), f.model);
    set(QStringLiteral("lblStation_val"), f.station);
    set(QStringLiteral("lblUser_val"), f.user);
    for (int i = 0; i < kGasSlots; ++i) {
        const GasSlot& g = f.gases[size_t(i)];
        const std::array<std::pair<const char*, QString>, 6> cells{
            {{"lblGas", g.gas}, {"lblGasRange", g.range}, {"lblGasCons", g.concentration},
             {"lblGasBefore", g.before}, {"lblGasAfter", g.after}, {"lblResult", g.result}}};
        for (const auto& [name, text] : cells)
            set(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i), text);
    }
    for (int i = 0; i < kTypedTextCount - 1; ++i)
        texts[size_t(i)]->SetText(f.texts[size_t(i)]);
    // A stored executor longer than the limit is shown whole, as the other texts are.
    txtEXEC->setMaxLength(std::max<int>(LimitOf(Executor), int(f.texts[Executor].size())));
    txtEXEC->setText(f.texts[Executor]);
    txtEXEC->setMaxLength(std::max<int>(LimitOf(Executor), int(txtEXEC->text().size())));
    optLeft->setChecked(!f.centered);
    optCenter->setChecked(f.centered);
    SetAlignment(f.centered);
}

CertificateFields frmCertificate::Fields() const
{
    CertificateFields f;
    const auto get = [this](const char* name) { return Label(QString::fromLatin1(name))->text(); };
    f.date = get("lblDate_val");
    f.number = get("lblNumber_val");
    f.serial = get("lblSerial_val");
    f.manufacturer = get("lblManu_val");
    f.model = get("lblModel_val");
    f.station = get("lblStation_val");
    f.user = get("lblUser_val");
    for (int i = 0; i < kGasSlots; ++i) {
        const auto cell = [&](const char* name) { return Label(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i))->text(); };
        f.gases[size_t(i)] = {cell("lblGas"), cell("lblGasRange"), cell("lblGasCons"), cell("lblGasBefore"),
                              cell("lblGasAfter"), cell("lblResult")};
    }
    for (int i = 0; i < kTypedTextCount - 1; ++i)
        f.texts[size_t(i)] = texts[size_t(i)]->Text();
    f.texts[Executor] = txtEXEC->text();
    f.centered = optCenter->isChecked();
    return f;
}

void frmCertificate::SetAlignment(bool centred)
{
    const Qt::Alignment align = centred ? Qt::AlignHCenter : Qt::AlignLeft;
    for (LimitedTextBox* box : texts) {
        QTextOption option = box->document()->defaultTextOption();
        option.setAlignment(align);
        box->document()->setDefaultTextOption(option);
    }
    txtEXEC->setAlignment(align | Qt::AlignVCenter);
}

void frmCertificate::FitToWorkArea(int workAreaHeight)
{
    // The sheet is higher by what the Align frame added; the window fits as if the work area
    // were lower by that much, then takes it back.
    const int extra = twips::FromPixels(extraPixels_);
    EditorFit fit = FitEditor(workAreaHeight - extra);
    fit.clientHeight += extra;
    fit.scrollBar.setHeight(fit.scrollBar.height() + extra);
    fit.viewport.setHeight(fit.viewport.height() + extra);
    VScroll1->setEnabled(fit.scrollEnabled);
    // A scroll bar that cannot scroll is not shown.
    VScroll1->setVisible(fit.scrollEnabled);
    VScroll1->setRange(0, fit.scrollMax);
    VScroll1->setGeometry(Pixels(fit.scrollBar));
    setFixedSize(twips::ToPixels(kClientWidth), twips::ToPixels(fit.clientHeight));
    if (fit.scrollMax >= 1)
        pic1->setGeometry(Pixels(fit.viewport));
    else
        pic1->setGeometry(0, 0, width(), twips::ToPixels(kSheetHeight) + extraPixels_);
    PlaceSheet();
}

void frmCertificate::FitToScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        FitToWorkArea(twips::FromPixels(screen->availableGeometry().height()));
}

void frmCertificate::Scrolled(int value)
{
    pic2->move(pic2->x(), -twips::ToPixels(value));
}

QString frmCertificate::PrintProblems() const
{
    const CertificateFields f = Fields();
    // Measured as the page measures: the page's face at 9 pt on a printer's resolution.
    QImage device(8, 8, QImage::Format_Mono);
    device.setDotsPerMeterX(int(1200 / 0.0254));
    device.setDotsPerMeterY(int(1200 / 0.0254));
    print::PainterSurface surface(device, Qt::white, true);
    QFont face = ReportFace();
    face.setPointSizeF(9);
    surface.SetFont(face);
    const auto widthOf = [&surface](const QString& text) { return surface.TextWidth(text); };
    const double available = ValueLineWidth(kReferencePageWidth);
    QStringList problems;
    for (int i = 0; i < kTypedTextCount; ++i) {
        const TextBox box = TextBox(i);
        const int section = i < 3 ? (i == Standard ? 5 : i + 1) : (i == Traceability ? 6 : i == Environmental ? 8
                                                                                   : i == Observations ? 9 : 10);
        const double width = box == Executor ? 0.38 * (kReferencePageWidth - 2400) - 200 : available;
        switch (CheckText(f.texts[size_t(i)], RuleOf(box), widthOf, width)) {
        case TextFit::Whole: break;
        case TextFit::TooManyLines:
            problems << modMain::LoadReason(kTextTooManyLines, {kSectionCaptions[size_t(section)],
                                                                RuleOf(box) == LineRule::TwoLines     ? 2
                                                                : RuleOf(box) == LineRule::ThreeLines ? 3
                                                                                                      : 5,
                                                                kCharsPerLine});
            break;
        case TextFit::TooWide:
            problems << modMain::LoadReason(kTextLineTooWide, {kSectionCaptions[size_t(section)]});
            break;
        }
    }
    return problems.join(QLatin1Char('\n'));
}

void frmCertificate::cmdPrint_Click()
{
    const QString problems = PrintProblems();
    if (!problems.isEmpty()) {
        ui::Current().MessageBox(this, problems, windowTitle(), ui::Icon::Warning, ui::Buttons::Ok);
        return;
    }
    accepted_ = true;
    done(QDialog::Accepted);
}

void frmCertificate::cmdClose_Click()
{
    accepted_ = false;
    done(QDialog::Rejected);
}

void frmCertificate::closeEvent(QCloseEvent* event)
{
    accepted_ = false;
    QDialog::closeEvent(event);
}

}  // namespace certificate
