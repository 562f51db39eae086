/*
 * Builds the Set page's controls at their design places in twips, then refits them to the chosen
 * display font. LayoutPage runs the layout step twice. The first pass gives the frames' widths.
 * FitDisplayButtons and FitStatusForm then size the two inner frames to their text, and the second
 * pass places everything with those sizes. Status state shows the identity form and its buttons,
 * and calibration state shows the calibration box instead. The design tables in the fit methods
 * repeat the constructor's places, so the two must change together.
 */
#include "mainwindow/shell/SetPage.h"

#include "core/OleDate.h"
#include "core/TextNumbers.h"
#include "core/VbDate.h"
#include "core/modMain.h"
#include "instrument/TextNumbers.h"
#include "mainwindow/shell/FontFit.h"
#include "mainwindow/shell/TextNumbers.h"
#include "mainwindow/shell/Twips.h"

using modMain::LoadMessage;
using twips::Design;

namespace {

// Creates a label at its design box in twips. When visible is false it starts hidden, so the
// layout's isVisibleTo tests skip it.
QLabel* NewLabel(QWidget* parent, float l, float t, float w, float h, bool visible = true)
{
    auto* label = new QLabel(parent);
    Design(label, l, t, w, h);
    label->setVisible(visible);
    return label;
}

// A framed, centred label on the field background, used for the value boxes beside the clock and
// program number labels.
QLabel* NewValueBox(QWidget* parent, float l, float t, float w, float h, bool visible = true)
{
    QLabel* label = NewLabel(parent, l, t, w, h, visible);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Base);
    return label;
}

QComboBox* NewList(QWidget* parent, float l, float t, float w, float h, bool visible = true)
{
    auto* combo = new QComboBox(parent);
    Design(combo, l, t, w, h);
    combo->setVisible(visible);
    return combo;
}

}  // namespace

SetPage::SetPage(QWidget* parent) : Page(parent)
{
    for (int i = 0; i < 3; ++i)
        fraOption[i] = new QGroupBox(Body());
    Design(fraOption[0], 75, 210, 2775, 3735);
    Design(fraOption[1], 2505, 345, 6735, 5505);
    Design(fraOption[2], 3360, 3720, 3732, 2052);

    fraOptionCenter0 = new QWidget(fraOption[0]);
    Design(fraOptionCenter0, 480, 360, 2055, 3135);
    // Design tops in twips; the step from 1080 to 1425 is 345, not 360. FitDisplayButtons repeats
    // this table.
    const float dispTops[9] = {0, 360, 720, 1080, 1425, 1800, 2160, 2520, 2880};
    for (int i = 0; i < 9; ++i) {
        cmdOptionDisp[i] = new QPushButton(fraOptionCenter0);
        Design(cmdOptionDisp[i], 0, dispTops[i], 2052, 252);
    }
    // Buttons 4, 5, 6 and 8 start hidden. LoadCaptions still captions 4 to 6, and hidden buttons
    // take no part in FitDisplayButtons.
    for (int i : {4, 5, 6, 8})
        cmdOptionDisp[i]->hide();

    QWidget* c1 = fraOptionCenter1 = new QWidget(fraOption[1]);
    Design(c1, 540, 330, 5895, 4980);
    lblOption[0] = NewLabel(c1, 0, 0, 2655, 255);
    txtOption[0] = new QLineEdit(c1);
    Design(txtOption[0], 2280, 0, 3495, 330);
    lblOption[1] = NewLabel(c1, 0, 390, 2655, 255);
    txtOption[1] = new QLineEdit(c1);
    Design(txtOption[1], 2280, 360, 3495, 330);
    // cmbStation shares txtOption[1]'s place, and cmbUser shares txtOption[2]'s, so either control
    // of a pair can fill the field. FitStatusForm keeps each pair in one row.
    cmbStation = NewList(c1, 2280, 360, 3495, 345);
    lblOption[2] = NewLabel(c1, 0, 780, 2655, 255);
    txtOption[2] = new QLineEdit(c1);
    Design(txtOption[2], 2280, 720, 3495, 330);
    cmbUser = NewList(c1, 2280, 720, 3495, 345);
    lblOption[7] = NewLabel(c1, 0, 1170, 2670, 225);
    cmbInterval = NewList(c1, 2280, 1080, 855, 345);
    // Controls created with visible false drop out of the form rows in FitStatusForm until
    // something shows them.
    lblOption[8] = NewLabel(c1, 3360, 1200, 1635, 255, false);
    cmbIntermittence = NewList(c1, 5040, 1080, 735, 345, false);
    lblOption[9] = NewLabel(c1, 0, 1560, 2175, 225, false);
    chkOverWrite = new QCheckBox(c1);
    Design(chkOverWrite, 2280, 1560, 495, 255);
    chkOverWrite->hide();
    lblOption[3] = NewLabel(c1, 0, 1920, 1695, 255);
    lblOption[5] = NewValueBox(c1, 2280, 1920, 2535, 255);
    lblOption[4] = NewLabel(c1, 0, 2280, 2175, 255);
    lblOption[6] = NewValueBox(c1, 2280, 2280, 2535, 255);
    lblOption[10] = NewLabel(c1, 0, 2640, 2175, 225, false);
    cmbDateFormat = NewList(c1, 2280, 2640, 2535, 345, false);
    lblO4 = NewLabel(c1, 0, 3135, 2190, 225, false);
    chkO4 = new QCheckBox(c1);
    Design(chkO4, 2280, 3090, 585, 285);
    chkO4->hide();
    lblOption[12] = NewLabel(c1, 0, 3525, 1695, 255, false);
    lblOption[11] = NewValueBox(c1, 2280, 3525, 2415, 255, false);
    lblOption[13] = NewLabel(c1, 0, 3960, 2160, 420);
    lblOption[13]->setWordWrap(true);
    Check1[0] = new QCheckBox(c1);
    Design(Check1[0], 2280, 3975, 480, 285);
    lblOption[14] = NewLabel(c1, 0, 4530, 2160, 420);
    lblOption[14]->setWordWrap(true);
    Check1[1] = new QCheckBox(c1);
    Design(Check1[1], 2280, 4530, 585, 285);

    for (int k = 0; k < 4; ++k) {
        cmdOption[k] = new QPushButton(Body());
        // Four buttons 1080 twips apart from left 2760. The fourth starts hidden, so status state
        // shows three.
        Design(cmdOption[k], 2760 + 1080 * k, 2640, 1092, 372);
    }
    cmdOption[3]->hide();

    vfgCal = new grid::GridView(fraOption[2]);
    Design(vfgCal, 120, 240, 3012, 1332);
    for (int k = 0; k < 3; ++k) {
        cmdCal[k] = new QPushButton(fraOption[2]);
        Design(cmdCal[k], 120 + 1200 * k, 1560, 1092, 372);
    }
    vfgOption = new grid::GridView(Body());
    Design(vfgOption, 120, 3720, 3135, 1395);
    // Seven columns from the start; LayoutPage passes this count to the layout step.
    vfgOption->Model().SetCols(7);
    // The page starts in status state: fraOption[1], which StatusState tests, stays visible and
    // the calibration box is hidden.
    fraOption[2]->hide();
}

// cmdOption[3] is left as it is in both states, and StatusState reads back status afterwards.
void SetPage::SetStatusState(bool status)
{
    fraOption[1]->setVisible(status);
    for (int k = 0; k < 3; ++k)
        cmdOption[k]->setVisible(status);
    fraOption[2]->setVisible(!status);
}

void SetPage::SetButtonColor(QPushButton* button, const QColor& color)
{
    // Kept as a dynamic property so that ButtonColor can read it back; the style sheet only draws
    // it.
    button->setProperty("backColor", color);
    // Text turns white on dark backs, where HSL lightness is below 110. For example, navy
    // (0,0,128) has lightness 64 and gets white text, while pure blue at 127 gets black.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                              .arg(color.name(), color.lightness() < 110 ? QStringLiteral("white")
                                                                         : QStringLiteral("black")));
}

QColor SetPage::ButtonColor(const QPushButton* button)
{
    // A button never coloured by SetButtonColor gives an invalid QColor.
    return button->property("backColor").value<QColor>();
}

void SetPage::LoadCaptions()
{
    setTitle(LoadMessage(kTextSetPage));
    fraOption[0]->setTitle(LoadMessage(kTextFontAndColor));
    // Buttons 1 to 6 take gas names 0 to 5. QStringList::value gives an empty name when gasNames
    // is shorter. Buttons 0 and 8 get no caption here.
    for (int i = 1; i <= 6; ++i)
        cmdOptionDisp[i]->setText(LoadMessage(kTextGraphColor, {gasNames.value(i - 1)}));
    cmdOptionDisp[7]->setText(LoadMessage(kTextDetailSettings));
    fraOption[1]->setTitle(LoadMessage(kTextSetInstrumentStatus));
    lblOption[0]->setText(LoadMessage(kTextSetSerialNo));
    lblOption[1]->setText(LoadMessage(kTextSetStationId));
    lblOption[2]->setText(LoadMessage(kTextSetUserId));
    lblOption[3]->setText(LoadMessage(kTextPcDateTime));
    lblOption[4]->setText(LoadMessage(kTextInstrumentDateTime));
    lblOption[7]->setText(LoadMessage(kTextIntervalTrendTime));
    lblOption[8]->setText(LoadMessage(kTextIntermittenceTime));
    lblOption[9]->setText(LoadMessage(kTextLoggerOverWrite));
    lblOption[10]->setText(LoadMessage(kTextSetDateFormat));
    lblOption[12]->setText(LoadMessage(kTextBleProgramNo));
    lblOption[13]->setText(LoadMessage(kTextAutoStartAfterBump));
    lblOption[14]->setText(LoadMessage(kTextAutoStartAfterCalibration));
    cmdOption[0]->setText(LoadMessage(kTextUpdate));
    cmdOption[1]->setText(LoadMessage(kTextDateTimeSet));
    cmdOption[2]->setText(LoadMessage(kTextCalibration));
    cmdOption[3]->setText(LoadMessage(kTextDefaultSet));
    fraOption[2]->setTitle(LoadMessage(kTextCalibration));
    // The calibration grid's headings come from one format string in the string table.
    vfgCal->Model().SetFormatString(LoadMessage(kTextCalGridHeadings));
    cmdCal[0]->setText(LoadMessage(kTextZero));
    cmdCal[1]->setText(LoadMessage(kTextSpan));
    cmdCal[2]->setText(LoadMessage(kTextExitCalibration));
}

namespace {

// A control of an inner frame with its design place (twips).
struct Placed {
    QWidget* w;
    layout::Box design;
};

// A row of an inner frame: its controls in the label column (left 0) and the field column.
struct FormRow {
    std::vector<Placed> controls;
};

// The height a control of an inner frame needs in the chosen font at the given width.
float Needed(QWidget* w, float width, float designHeight)
{
    // Labels may wrap, so their height depends on the width; other controls keep to one line
    // whatever their width.
    if (auto* label = qobject_cast<QLabel*>(w))
        return fontfit::LabelHeight(label, width, designHeight);
    return fontfit::OneLineHeight(w, designHeight);
}

}  // namespace

void SetPage::FitDisplayButtons(float available)
{
    // The font and colour buttons: as wide as their captions need (never less than designed,
    // never wider than the frame), each as tall as its text needs.
    float width = 2052;
    // Example: from 2052, with 2535 available and captions wanting 1800 and 3000 twips, the width
    // becomes 2535. Hidden buttons never widen it.
    for (QPushButton* b : cmdOptionDisp)
        if (b->isVisibleTo(this))
            width = std::max(width, std::min(fontfit::ButtonWidth(b), available));
    const float dispTops[9] = {0, 360, 720, 1080, 1425, 1800, 2160, 2520, 2880};
    std::vector<layout::FlowRow> rows;
    std::vector<int> shown;
    // rows and shown stay parallel, with row k belonging to button shown[k], so the placing loop
    // can index both.
    for (int i = 0; i < 9; ++i) {
        if (!cmdOptionDisp[i]->isVisibleTo(this))
            continue;
        // Each row keeps its design top and its 252 design height, together with the height its
        // text needs; FlowTops derives the new tops from these.
        rows.push_back({dispTops[i], 252, fontfit::OneLineHeight(cmdOptionDisp[i], 252)});
        shown.push_back(i);
    }
    const std::vector<float> tops = layout::FlowTops(rows);
    for (size_t k = 0; k < shown.size(); ++k)
        twips::Place(cmdOptionDisp[shown[k]], {0, tops[k], width, rows[k].Height});
    // The inner frame takes the chosen width and the FlowHeight against its 3135 design height.
    // LayoutPage reads this size back for its second pass.
    fraOptionCenter0->resize(twips::ToPixels(width), twips::ToPixels(layout::FlowHeight(rows, tops, 3135)));
}

void SetPage::FitStatusForm(float available)
{
    // The identity, clock and option rows: a label column at 0 and a field column at 2280 as
    // designed, moved apart and spaced out as far as the chosen font needs.
    const std::vector<FormRow> design = {
        {{{lblOption[0], {0, 0, 2655, 255}}, {txtOption[0], {2280, 0, 3495, 330}}}},
        {{{lblOption[1], {0, 390, 2655, 255}}, {txtOption[1], {2280, 360, 3495, 330}}, {cmbStation, {2280, 360, 3495, 345}}}},
        {{{lblOption[2], {0, 780, 2655, 255}}, {txtOption[2], {2280, 720, 3495, 330}}, {cmbUser, {2280, 720, 3495, 345}}}},
        {{{lblOption[7], {0, 1170, 2670, 225}}, {cmbInterval, {2280, 1080, 855, 345}},
          {lblOption[8], {3360, 1200, 1635, 255}}, {cmbIntermittence, {5040, 1080, 735, 345}}}},
        {{{lblOption[9], {0, 1560, 2175, 225}}, {chkOverWrite, {2280, 1560, 495, 255}}}},
        {{{lblOption[3], {0, 1920, 1695, 255}}, {lblOption[5], {2280, 1920, 2535, 255}}}},
        {{{lblOption[4], {0, 2280, 2175, 255}}, {lblOption[6], {2280, 2280, 2535, 255}}}},
        {{{lblOption[10], {0, 2640, 2175, 225}}, {cmbDateFormat, {2280, 2640, 2535, 345}}}},
        {{{lblO4, {0, 3135, 2190, 225}}, {chkO4, {2280, 3090, 585, 285}}}},
        {{{lblOption[12], {0, 3525, 1695, 255}}, {lblOption[11], {2280, 3525, 2415, 255}}}},
        {{{lblOption[13], {0, 3960, 2160, 420}}, {Check1[0], {2280, 3975, 480, 285}}}},
        {{{lblOption[14], {0, 4530, 2160, 420}}, {Check1[1], {2280, 4530, 585, 285}}}},
    };
    // The label column takes the widest one-line label; the field column the widest clock text.
    layout::FormInput form;
    // The field column's design left and widest field, and the inner frame's design width, as in
    // the constructor.
    form.DesignFieldLeft = 2280;
    form.DesignFieldWidth = 3495;
    form.DesignWidth = 5895;
    form.Available = available;
    for (const FormRow& row : design) {
        for (const Placed& p : row.controls) {
            auto* label = qobject_cast<QLabel*>(p.w);
            // Only labels size the columns, and a hidden label neither widens them nor has its
            // wrapping changed.
            if (!label || !label->isVisibleTo(this))
                continue;
            // The two long captions wrap as designed; the others are one line while they fit.
            if (p.design.Left == 0 && label != lblOption[13] && label != lblOption[14]) {
                label->setWordWrap(true);
                form.LabelWidth = std::max(form.LabelWidth, fontfit::LabelWidth(label));
            }
            // This reaches the value boxes lblOption[5], [6] and [11]; their current caption
            // counts as well as the sample clock texts.
            if (p.design.Left == 2280) {
                // A clock box holds a date and time (empty until the clock first ticks) in the
                // user's general date format: the widest of a few, two-digit months and days,
                // morning and evening hours.
                float clock = 0;
                for (const OleDate when : {OleDateFromParts(2000, 12, 28, 0, 0, 0), OleDateFromParts(2000, 12, 28, 10, 58, 58),
                                           OleDateFromParts(2000, 12, 28, 22, 58, 58), OleDateFromParts(2000, 5, 30, 0, 0, 1)})
                    clock = std::max(clock, fontfit::FramedTextWidth(label, vb::GeneralDateText(when)));
                form.FieldWidth = std::max({form.FieldWidth, clock, fontfit::FramedTextWidth(label, fontfit::Caption(label))});
            }
        }
    }
    // The fields give up width only down to what the clock needs; then the labels wrap.
    form.MinFieldWidth = form.FieldWidth;
    const layout::FormColumns cols = layout::FitFormColumns(form);
    auto widthOf = [&](const Placed& p) {
        // Labels take the fitted label column, but the two wrapping captions never go narrower
        // than designed.
        if (p.design.Left == 0)
            return p.w == lblOption[13] || p.w == lblOption[14] ? std::max(p.design.Width, cols.LabelWidth)
                                                                 : cols.LabelWidth;
        // Full-width fields, with design widths 3495, 2535 or 2415, grow to the widest clock text
        // but never past the fitted field column.
        if (p.design.Width == 3495 || p.design.Width == 2535 || p.design.Width == 2415)
            return std::min(cols.FieldWidth, std::max(p.design.Width, form.FieldWidth));
        // A small list shows its longest value whole ("600" beside its arrow at a large font).
        if (auto* list = qobject_cast<QComboBox*>(p.w))
            return std::max(p.design.Width, float(twips::FromPixels(list->sizeHint().width())));
        return p.design.Width;
    };
    std::vector<layout::FlowRow> rows;
    std::vector<const FormRow*> shown;
    for (const FormRow& row : design) {
        // top and bottom span all the row's controls, hidden ones too, so the row keeps its design
        // extent; need counts only the visible ones.
        float top = 1e9F;
        float bottom = 0;
        float need = 0;
        bool visible = false;
        for (const Placed& p : row.controls)
            top = std::min(top, p.design.Top);
        for (const Placed& p : row.controls) {
            bottom = std::max(bottom, p.design.Bottom());
            if (!p.w->isVisibleTo(this))
                continue;
            visible = true;
            // need is the lowest visible bottom measured from the row top. For example,
            // lblOption[7] sits 90 below a 1080 top, so if it needs 300 the row needs 390.
            need = std::max(need, p.design.Top - top + Needed(p.w, widthOf(p), p.design.Height));
        }
        // A row with nothing visible is dropped, and the rows below close up over its space.
        if (!visible)
            continue;
        rows.push_back({top, bottom - top, need});
        shown.push_back(&row);
    }
    const std::vector<float> tops = layout::FlowTops(rows);
    for (size_t k = 0; k < shown.size(); ++k) {
        // A control wider than designed moves the ones after it in its row along by as much.
        float moved = 0;
        for (const Placed& p : shown[k]->controls) {
            // Labels stay at 0. Other controls keep their design offset from 2280, measured from
            // the fitted field column, plus whatever earlier combos in the row grew.
            const float left = p.design.Left == 0 ? 0 : cols.FieldLeft + (p.design.Left - 2280) + moved;
            const float top = tops[k] + (p.design.Top - rows[k].DesignTop);
            const float width = widthOf(p);
            // Hidden controls of a shown row are placed as well, but only visible combos push the
            // controls after them.
            twips::Place(p.w, {left, top, width, Needed(p.w, width, p.design.Height)});
            if (p.design.Left != 0 && p.w->isVisibleTo(this) && qobject_cast<QComboBox*>(p.w))
                moved += width - p.design.Width;
        }
    }
    // The frame takes the fitted form's width and the FlowHeight against its 4980 design height;
    // LayoutPage reads both back.
    fraOptionCenter1->resize(twips::ToPixels(cols.Width), twips::ToPixels(layout::FlowHeight(rows, tops, 4980)));
}

void SetPage::LayoutPage()
{
    // The input carries the body's size, the state, the language text (empty when missing) and the
    // settings grid's column count.
    layout::SetInput in{PW(), PH(), StatusState(), modMain::LoadMessageOrEmpty(modMain::kTextLanguage),
                        vfgOption->Model().Cols()};
    in.BoxShift = fontfit::TitleShift(fraOption[0]);
    // The option buttons' height is what one line of text needs from the 372 design. Their width
    // need is the widest visible caption, counted over the shown buttons only.
    in.OptionButtonHeight = fontfit::OneLineHeight(cmdOption[0], 372);
    in.OptionButtonsShown = 0;
    for (QPushButton* b : cmdOption) {
        if (!b->isVisibleTo(this))
            continue;
        ++in.OptionButtonsShown;
        in.OptionButtonNeed = std::max(in.OptionButtonNeed, fontfit::ButtonWidth(b));
    }
    in.CurrentCalWidth = twips::Width(vfgCal);
    // The inner frames fitted to the chosen font within their frames (placed as the step does).
    const layout::SetLayout first = layout::LayoutSet(in);
    // The inner frames are fitted 240 twips narrower than the first pass's frames. The status form
    // is fitted only in status state, so otherwise fraOptionCenter1 keeps its last size.
    FitDisplayButtons(first.fraOption0.Width - 240);
    if (in.StatusState)
        FitStatusForm(first.fraOption1.Width - 240);
    in.Center0Width = twips::Width(fraOptionCenter0);
    in.Center0Height = twips::Height(fraOptionCenter0);
    in.Center1Width = twips::Width(fraOptionCenter1);
    in.Center1Height = twips::Height(fraOptionCenter1);
    // The second pass uses the fitted inner sizes. Only the shown state's controls are placed, and
    // the hidden frame keeps its old place.
    const layout::SetLayout r = layout::LayoutSet(in);
    twips::Place(fraOption[0], r.fraOption0);
    twips::Move(fraOptionCenter0, r.fraOptionCenter0.Left, r.fraOptionCenter0.Top);
    if (in.StatusState) {
        twips::Place(fraOption[1], r.fraOption1);
        for (int k = 0; k < 4; ++k)
            twips::Place(cmdOption[k], r.cmdOption[k]);
        twips::Move(fraOptionCenter1, r.fraOptionCenter1.Left, r.fraOptionCenter1.Top);
    } else {
        twips::Place(fraOption[2], r.fraOption2);
        twips::Place(vfgCal, r.vfgCal);
        for (int k = 0; k < 3; ++k) {
            // A caption wider than its button breaks between its words.
            fontfit::WrapButton(cmdCal[k], r.cmdCal[k].Width, r.cmdCal[k].Height);
            twips::Place(cmdCal[k], r.cmdCal[k]);
        }
    }
    twips::Place(vfgOption, r.vfgOption);
    // The settings grid's last column is narrowed on purpose, but it holds the Auto Cal.
    // values: it keeps the room its heading and values need.
    ApplyReadableWidths(vfgOption, r.OptionWidths);
    // No keep column here either, so every visible calibration column widens to its heading and
    // values.
    ApplyReadableWidths(vfgCal, r.CalWidths);
    vfgOption->viewport()->update();
}
