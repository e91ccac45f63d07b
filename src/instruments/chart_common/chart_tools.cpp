/*
 * Adds the run-mode tools to a chart: value read-out with a pinned cursor, legend, pause mark,
 * context menu and exports. Signals from the plot update the pointer and the pin, after which just
 * the overlay layer is redrawn, and its drawable calls back into Draw. Pictures for the clipboard
 * and for files go through one rendering routine, which raises a flag while the plot draws itself
 * so that Draw leaves out what belongs to the live screen. The ask methods run the dialogs and
 * hand over to the save methods, which report failure by their result.
 */
#include "instruments/chart_common/chart_tools.h"

#include "instruments/chart_common/chart_texts.h"
#include "panel/colors.h"
#include "panel/plain_text.h"
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSpinBox>
#include <QSvgGenerator>
#include <cmath>

namespace {
// The overlay finds its layer by this name, so the layer has to be added to the plot before the
// overlay is created.
constexpr const char* kLayer = "charttools";
// Largest side of an exported picture: 8000 x 8000 is 256 MB as an image in memory.
constexpr int kMaxPictureSide = 8000;
// Inner margin of the boxes in pixels. BoxSize and the drawing code must use the same one, or text
// and frame drift apart.
constexpr int kPad = 4;
const QColor kBoxFill(255, 255, 255, 230);
const QColor kBoxLine(128, 128, 128);
const QColor kPauseColor(160, 0, 0);

// Draws the tools' overlay on its own layer, above everything the plot draws.
class TChartOverlay : public QCPLayerable {
public:
    // The base class makes the plot the QObject parent, so the plot deletes the overlay.
    TChartOverlay(QCustomPlot* plot, TChartTools& tools) : QCPLayerable(plot, kLayer), tools_(tools) {
        // Cursor lines fall on whole pixels in their own colour; the markers smooth themselves.
        setAntialiased(false);
    }

protected:
    // The setting made in the constructor applies unless the plot forces smoothing on or off for
    // its other elements.
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override {
        applyAntialiasingHint(painter, mAntialiased, QCP::aeOther);
    }
    void draw(QCPPainter* painter) override { tools_.Draw(*painter); }

private:
    TChartTools& tools_;
};

// Makes a dialog title from a menu text by cutting the trailing ellipsis, dots and blanks: "Bild
// exportieren …" becomes "Bild exportieren".
QString Title(const char* key) {
    QString t = ChartToolText(key);
    while (t.endsWith(QChar(0x2026)) || t.endsWith(' ') || t.endsWith('.'))
        t.chop(1);
    return t;
}

// Callers use this to place a box before drawing it, so the font must be the one the painter has
// when the box is drawn. Three lines of 15 pixels give a height of 3 * 15 + 2 * 4 = 53.
QSizeF BoxSize(const QFont& font, const QStringList& lines) {
    const QFontMetrics fm(font);
    int width = 0;
    for (const QString& l : lines)
        width = std::max(width, fm.horizontalAdvance(l));
    return QSizeF(width + 2 * kPad, lines.size() * fm.height() + 2 * kPad);
}

// Lines of text in a box at top left, each in its own colour.
void DrawBox(QPainter& painter, QPointF topLeft, const QStringList& lines,
             const std::vector<QColor>& colors) {
    const QFontMetrics fm(painter.font());
    const QRectF box(topLeft, BoxSize(painter.font(), lines));
    painter.setPen(kBoxLine);
    painter.setBrush(kBoxFill);
    painter.drawRect(box);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        // Needs one colour for each line. The caller has to build both lists in the same order and
        // length.
        painter.setPen(colors[size_t(k)]);
        // Text is placed by its baseline, hence the ascent on top of the line's upper edge.
        painter.drawText(QPointF(box.left() + kPad, box.top() + kPad + k * fm.height() + fm.ascent()),
                         lines[k]);
    }
}

// The picture size the user wants, starting from the shown one.
std::optional<QSize> AskPictureSize(QWidget* parent, QSize shown) {
    // Lives on the stack and owns the widgets created below, so they go with it on either way out.
    QDialog dialog(parent);
    dialog.setWindowTitle(ChartToolText("upxcharttools.spicturesize"));
    auto* form = new QFormLayout(&dialog);
    QSpinBox* sides[2];
    const char* keys[2] = {"upxcharttools.swidth", "upxcharttools.sheight"};
    const int values[2] = {shown.width(), shown.height()};
    for (int k = 0; k < 2; ++k) {
        sides[k] = new QSpinBox(&dialog);
        // The range is set before the value, so a shown size outside it is pulled to the nearest
        // limit.
        sides[k]->setRange(16, kMaxPictureSide);
        sides[k]->setValue(values[k]);
        form->addRow(NewPlainLabel(&dialog, ChartToolText(keys[k])), sides[k]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return QSize(sides[0]->value(), sides[1]->value());
}

// The file name with the suffix of the chosen filter when it has none of the given ones.
QString WithSuffix(QString path, const QString& filter, const QStringList& suffixes) {
    // A known suffix in the typed name wins over the chosen filter. "v1.2" has the unknown suffix
    // "2", so with the SVG filter it becomes "v1.2.svg".
    if (suffixes.contains(QFileInfo(path).suffix().toLower()))
        return path;
    for (const QString& s : suffixes)
        if (filter.contains("*." + s))
            return path + "." + s;
    // Reached when the filter names none of the suffixes, for example when it is empty. The first
    // suffix is the default.
    return path + "." + suffixes.front();
}
} // namespace

TChartTools::TChartTools(TPXChart& chart) : QObject(&chart), chart_(chart) {
    TChartPlot* plot = chart.Plot();
    // Placed above the plot's topmost standard layer, so the boxes cover curves and axes.
    plot->addLayer(kLayer, plot->layer("overlay"), QCustomPlot::limAbove);
    layer_ = plot->layer(kLayer);
    // A buffered layer has its own paint buffer, so following the mouse does not redraw the
    // curves.
    layer_->setMode(QCPLayer::lmBuffered);
    new TChartOverlay(plot, *this);
    connect(plot, &TChartPlot::PointerMoved, this, &TChartTools::PointerAt);
    connect(plot, &TChartPlot::PointerLeft, this, &TChartTools::PointerGone);
    // Connected for good, but a click does nothing while value reading is off.
    connect(plot, &TChartPlot::Clicked, this, [this](QPointF pos) {
        if (readValues_)
            ClickAt(pos);
    });
    connect(plot, &TChartPlot::MenuRequested, this, &TChartTools::ShowMenu);
    // The pin holds a finished reading and would go on showing values of data that is gone.
    connect(&chart, &TPXChart::DataCleared, this, [this] { pinned_.reset(); });
}

void TChartTools::Repaint() {
    // Redraws this layer alone as long as the paint buffers are valid; otherwise the library
    // replots everything.
    layer_->replot();
}

// ---- reading values ----

void TChartTools::SetReadValues(bool on) {
    readValues_ = on;
    // Without mouse tracking Qt reports moves only while a button is held, and the read-out would
    // not follow the mouse.
    chart_.Plot()->setMouseTracking(on);
    if (!on) {
        // Both are dropped so that switching the tool on again does not bring back an old cursor.
        pointer_.reset();
        pinned_.reset();
    }
    Repaint();
}

std::optional<TChartReading> TChartTools::Hover() const {
    // Empty when reading is off, the mouse is not over the plot, or it is over the margins with
    // the axis labels.
    if (!readValues_ || !pointer_ || !chart_.Plot()->axisRect()->rect().contains(pointer_->toPoint()))
        return std::nullopt;
    // The pointer is kept in pixels and converted at each drawing, so under a resting mouse the
    // reading follows new data and a moved view. A pin instead keeps the reading it was made from.
    return ReadChart(chart_, chart_.Axis(0)->pixelToCoord(pointer_->x()));
}

void TChartTools::PointerAt(QPointF pos) {
    if (!readValues_)
        return;
    pointer_ = pos;
    Repaint();
}

void TChartTools::PointerGone() {
    // Leaving the plot with no pointer set needs no redraw.
    if (!pointer_)
        return;
    pointer_.reset();
    Repaint();
}

void TChartTools::ClickAt(QPointF pos) {
    // With a pin in place a click anywhere in the plot removes it and sets no new one.
    if (pinned_) {
        RemovePin();
        return;
    }
    // Hover reads the pointer, so it must hold the clicked position first. A click outside the
    // axis rectangle yields no reading and thus no pin.
    pointer_ = pos;
    pinned_ = Hover();
    Repaint();
}

void TChartTools::RemovePin() {
    pinned_.reset();
    Repaint();
}

// Gives one line for the bottom axis and then one per curve. DrawReading builds its colours in
// this order, so the two must change together. With a base reading, each line also gets the
// difference to it: a value of 7 against a base of 5 shows 2 after the delta sign.
QStringList TChartTools::ReadoutLines(const TChartReading& r, const TChartReading* base) const {
    const QString delta = QStringLiteral("   \u0394 ");
    QStringList lines;
    QString bottom = chart_.BottomText(r.x, false);
    if (base)
        bottom += delta + chart_.BottomText(r.x - base->x, true);
    lines << bottom;
    const QFontMetrics fm(chart_.Axis(0)->tickLabelFont());
    for (int i = 1; i <= chart_.CurveQty(); ++i) {
        // The reading is indexed by curve number, which starts at 1.
        const double y = r.y[size_t(i)];
        QString line = fm.elidedText(chart_.CurveName(i), Qt::ElideRight, 160) + ": ";
        line += std::isnan(y) ? QStringLiteral("\u2013") : chart_.ValueText(i, y);
        if (base) {
            // A gap in either reading makes the difference NaN, which is shown as a dash like a
            // missing value.
            const double d = y - base->y[size_t(i)];
            line += delta + (std::isnan(d) ? QStringLiteral("\u2013") : chart_.ValueText(i, d));
        }
        lines << line;
    }
    return lines;
}

// ---- overlay ----

void TChartTools::Draw(QCPPainter& painter) {
    const QRect area = chart_.Plot()->axisRect()->rect();
    // The drawing methods below change font, pen and brush freely and rely on the restore at the
    // end.
    painter.save();
    painter.setFont(chart_.Axis(0)->tickLabelFont());
    painter.setClipRect(area);
    if (chart_.Legend())
        DrawLegend(painter, area);
    if (pinned_) {
        // The box is measured first so that it can sit 6 pixels above the lower edge. The pinned
        // read-out thus stays at the bottom while the hovering one follows the mouse.
        const double top =
            area.bottom() - BoxSize(painter.font(), ReadoutLines(*pinned_, nullptr)).height() - 6;
        DrawReading(painter, area, *pinned_, nullptr, true, top);
    }
    // Legend and pin belong in an exported picture, the hovering cursor and the pause mark do not.
    // During an export the axes also have the layout of the picture, so the pointer's screen pixel
    // would stand for another value.
    if (!exporting_) {
        // A hover result implies that pointer_ is set, so it can be read here. With a pin, the
        // hovering read-out shows its differences to the pin.
        if (const auto hover = Hover())
            DrawReading(painter, area, *hover, pinned_ ? &*pinned_ : nullptr, false, pointer_->y() + 12);
        if (chart_.Paused())
            DrawPauseMark(painter, area);
    }
    painter.restore();
}

void TChartTools::DrawLegend(QPainter& painter, const QRect& area) const {
    constexpr int kSwatch = 18;
    const QFontMetrics fm(painter.font());
    // Names may take half the plot less the colour swatch, but at least 60 pixels: 182 in a plot
    // 400 wide, 60 in one 100 wide.
    const int maxName = std::max(60, area.width() / 2 - kSwatch);
    QStringList names;
    int width = 0;
    for (int i = 1; i <= chart_.CurveQty(); ++i) {
        names << fm.elidedText(chart_.CurveName(i), Qt::ElideRight, maxName);
        width = std::max(width, fm.horizontalAdvance(names.back()));
    }
    // The three pads lie before the swatch, between swatch and name, and after the name.
    const QRectF box(area.right() - 6 - (width + kSwatch + 3 * kPad), area.top() + 6,
                     width + kSwatch + 3 * kPad, names.size() * fm.height() + 2 * kPad);
    painter.setPen(kBoxLine);
    painter.setBrush(kBoxFill);
    painter.drawRect(box);
    for (int i = 1; i <= chart_.CurveQty(); ++i) {
        uint32_t color;
        int strength;
        chart_.GetCurveColor(i, color);
        chart_.GetCurveStrength(i, strength);
        const double top = box.top() + kPad + (i - 1) * fm.height();
        const double mid = top + fm.height() / 2.0;
        // The sample line is kept between 2 and 4 pixels: a strength of 1 is drawn as 2 and one of
        // 10 as 4, so it stays visible and within its row.
        painter.setPen(QPen(ToQColor(color), std::clamp(strength, 2, 4)));
        painter.drawLine(QPointF(box.left() + kPad, mid), QPointF(box.left() + kPad + kSwatch, mid));
        painter.setPen(Qt::black);
        // Curves count from 1, the list of names from 0.
        painter.drawText(QPointF(box.left() + 2 * kPad + kSwatch, top + fm.ascent()), names[i - 1]);
    }
}

// Draws the vertical cursor line, a ring on each curve that has a value, and the box of values.
// boxTop is only a wish and is moved to fit the plot.
void TChartTools::DrawReading(QPainter& painter, const QRect& area, const TChartReading& r,
                              const TChartReading* base, bool pinned, double boxTop) const {
    const double x = chart_.Axis(0)->coordToPixel(r.x);
    painter.setPen(
        QPen(pinned ? QColor(60, 60, 60) : QColor(110, 110, 110), 1, pinned ? Qt::DashLine : Qt::SolidLine));
    painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    // The first colour belongs to the bottom axis line of the read-out.
    std::vector<QColor> colors{Qt::black};
    for (int i = 1; i <= chart_.CurveQty(); ++i) {
        uint32_t c;
        chart_.GetCurveColor(i, c);
        // Added before the test for a gap, so a curve without a value still has its colour and the
        // later lines keep theirs.
        colors.push_back(ToQColor(c));
        if (std::isnan(r.y[size_t(i)]))
            continue;
        // The ring uses the curve's own position from the reading, which need not be the cursor's,
        // and the value axis that curve is drawn on.
        const QPointF p(chart_.Axis(0)->coordToPixel(r.at[size_t(i)]),
                        chart_.Curve(i)->valueAxis()->coordToPixel(r.y[size_t(i)]));
        painter.setPen(QPen(colors.back(), 2));
        painter.setBrush(Qt::white);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.drawEllipse(p, 3.5, 3.5);
        // Switched off again so that the next lines and boxes stay sharp.
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    const QStringList lines = ReadoutLines(r, base);
    const QSizeF size = BoxSize(painter.font(), lines);
    // The box goes to the right of the cursor and changes sides when it does not fit. With the
    // cursor at 450, a right edge of 500 and a box 100 wide, 456 + 100 is too far, so it starts at
    // 344. It does not start left of the plot.
    double left = x + 6;
    if (left + size.width() > area.right())
        left = std::max(double(area.left()), x - 6 - size.width());
    // std::clamp requires its upper limit not to be below the lower one. The inner maximum ensures
    // this when the box is taller than the plot, and the box then starts at the top.
    const double top =
        std::clamp(boxTop, double(area.top()), std::max(double(area.top()), area.bottom() - size.height()));
    DrawBox(painter, QPointF(left, top), lines, colors);
}

void TChartTools::DrawPauseMark(QPainter& painter, const QRect& area) const {
    QFont bold = painter.font();
    bold.setBold(true);
    // The bold font stays on the painter until Draw restores it, so anything drawn after this mark
    // would be bold as well.
    painter.setFont(bold);
    const QString text = ChartToolText("upxcharttools.spaused");
    const QSizeF size = BoxSize(bold, {text});
    const QRectF box(QPointF(area.left() + 6, area.top() + 6), size);
    painter.setPen(QPen(kPauseColor, 2));
    painter.setBrush(kBoxFill);
    painter.drawRect(box);
    painter.drawText(box, Qt::AlignCenter, text);
}

// ---- menu ----

void TChartTools::ShowMenu(QPoint pos) {
    // popup returns while the menu is still open, so the menu lives on the heap and deletes itself
    // on closing. It is built anew each time, so its check marks show the current state.
    auto* menu = new QMenu(chart_.Plot());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    FillMenu(*menu);
    menu->popup(chart_.Plot()->mapToGlobal(pos));
}

void TChartTools::FillMenu(QMenu& menu) {
    const auto add = [&](const char* name, const char* key) {
        QAction* a = menu.addAction(ChartToolText(key));
        // The object name identifies an action independently of its translated text.
        a->setObjectName(name);
        return a;
    };
    QAction* read = add("readValues", "upxcharttools.sreadvalues");
    read->setCheckable(true);
    // Set before the signal is connected, so that filling the menu does not itself call
    // SetReadValues.
    read->setChecked(readValues_);
    connect(read, &QAction::toggled, this, &TChartTools::SetReadValues);
    QAction* unpin = add("removePin", "upxcharttools.sremovepin");
    unpin->setEnabled(pinned_.has_value());
    connect(unpin, &QAction::triggered, this, &TChartTools::RemovePin);
    menu.addSeparator();
    QAction* pause = add("pause", "upxcharttools.spause");
    pause->setCheckable(true);
    // The same order matters here: connected earlier, opening the menu on a paused chart would
    // call Pause again.
    pause->setChecked(chart_.Paused());
    connect(pause, &QAction::toggled, this, [this](bool on) { on ? chart_.Pause() : chart_.Resume(); });
    menu.addSeparator();
    connect(add("copyPicture", "upxcharttools.scopypicture"), &QAction::triggered, this,
            &TChartTools::CopyPicture);
    connect(add("exportPicture", "upxcharttools.sexportpicture"), &QAction::triggered, this,
            &TChartTools::AskPicture);
    connect(add("exportAll", "upxcharttools.sexportall"), &QAction::triggered, this,
            [this] { AskData(false); });
    connect(add("exportVisible", "upxcharttools.sexportvisible"), &QAction::triggered, this,
            [this] { AskData(true); });
}

// ---- pictures and data ----

int TChartTools::CaptionHeight() const {
    // The caption sits above the plot inside the frame.
    return chart_.TitleLabel()->isVisibleTo(&chart_) ? chart_.Plot()->y() - chart_.FrameWidth() : 0;
}

// An export at this size gives the plot the same area as on the screen, since Render takes the
// caption off the height again.
QSize TChartTools::ShownSize() const {
    return chart_.Plot()->size() + QSize(0, CaptionHeight());
}

// Draws caption and plot into a picture of the given size. It has an effect on the widget too, as
// the plot is laid out for the export and must be replotted afterwards.
void TChartTools::Render(QCPPainter& painter, QSize size) {
    TChartPlot* plot = chart_.Plot();
    // Leaves at least one pixel row for the plot: a caption of 20 in a picture 16 high is cut to
    // 15.
    const int caption = std::min(CaptionHeight(), size.height() - 1);
    if (caption > 0) {
        const QLabel* title = chart_.TitleLabel();
        painter.fillRect(QRect(0, 0, size.width(), caption), ToQColor(chart_.BackColor()));
        painter.setFont(title->font());
        painter.setPen(title->palette().color(QPalette::WindowText));
        painter.drawText(QRect(6, 3, size.width() - 12, caption - 3), Qt::AlignLeft | Qt::AlignTop,
                         title->text());
    }
    // Moves the origin below the caption, so the plot can draw from its own zero.
    painter.translate(0, caption);
    // Must cover the whole toPainter call, because the overlay is drawn from within it.
    exporting_ = true;
    plot->toPainter(&painter, size.width(), size.height() - caption);
    exporting_ = false;
    // The export laid the plot out at its own size.
    plot->replot();
}

QImage TChartTools::Picture(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is filled before anything is drawn.
    image.fill(ToQColor(chart_.BackColor()));
    QCPPainter painter(&image);
    Render(painter, size);
    // The painter has to release the image before it is handed out.
    painter.end();
    return image;
}

// The suffix alone selects the format, and anything other than svg or pdf is written as PNG.
// Returns false when the file cannot be opened, encoded or committed.
bool TChartTools::SavePicture(const QString& path, QSize size) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Writes to a temporary file that takes the target's place at commit, so a failed export
    // leaves an existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (suffix == "svg") {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        // Size and view box agree, so one drawing unit is one pixel of the chosen size.
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QString::fromStdString(chart_.Denom()));
        QCPPainter painter(&svg);
        painter.setMode(QCPPainter::pmVectorized);
        Render(painter, size);
        // Ending the painter completes the document in the file, so it must come before the
        // commit.
        painter.end();
    } else if (suffix == "pdf") {
        QPdfWriter pdf(&file);
        pdf.setResolution(72); // one point per pixel of the chosen size
        pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
        // Without this the default margins would shrink the area and the picture would no longer
        // match the page.
        pdf.setPageMargins(QMarginsF());
        QCPPainter painter(&pdf);
        painter.setMode(QCPPainter::pmVectorized);
        Render(painter, size);
        painter.end();
    } else if (!Picture(size).save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool TChartTools::SaveData(const QString& path, bool visibleOnly) const {
    // The whole text is built first, so the file is not opened until the data is complete.
    const std::string text = ChartCsv(chart_, visibleOnly);
    QSaveFile file(path);
    // A failed or short write ends the chain before the commit, and the temporary file is then
    // discarded.
    return file.open(QIODevice::WriteOnly) &&
           file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.commit();
}

void TChartTools::CopyPicture() {
    QGuiApplication::clipboard()->setImage(Picture(ShownSize()));
}

void TChartTools::AskPicture() {
    QWidget* parent = chart_.window();
    // The size is asked for first; cancelling either dialog ends the export without a message.
    const std::optional<QSize> size = AskPictureSize(parent, ShownSize());
    if (!size)
        return;
    const QStringList filters = {ChartToolText("upxcharttools.sfilterpng"),
                                 ChartToolText("upxcharttools.sfiltersvg"),
                                 ChartToolText("upxcharttools.sfilterpdf")};
    // Filled by the file dialog with the filter the user picked.
    QString filter;
    const QString path = QFileDialog::getSaveFileName(parent, Title("upxcharttools.sexportpicture"),
                                                      QString(), filters.join(";;"), &filter);
    if (path.isEmpty())
        return;
    // SavePicture goes by the suffix, so this step is what carries the chosen filter over to the
    // format. PNG comes first as the default.
    const QString target = WithSuffix(path, filter, {"png", "svg", "pdf"});
    if (!SavePicture(target, *size))
        PlainMessage(parent, QMessageBox::Warning, Title("upxcharttools.sexportpicture"),
                     ChartToolText("upxcharttools.sexportfailed") + "\n" + target);
}

void TChartTools::AskData(bool visibleOnly) {
    QWidget* parent = chart_.window();
    const char* key = visibleOnly ? "upxcharttools.sexportvisible" : "upxcharttools.sexportall";
    // Serves as the list of filters and also receives the chosen one.
    QString filter = ChartToolText("upxcharttools.sfiltercsv");
    const QString path = QFileDialog::getSaveFileName(parent, Title(key), QString(), filter, &filter);
    if (path.isEmpty())
        return;
    // "values" becomes "values.csv", and "values.txt" becomes "values.txt.csv".
    const QString target = WithSuffix(path, filter, {"csv"});
    if (!SaveData(target, visibleOnly))
        PlainMessage(parent, QMessageBox::Warning, Title(key),
                     ChartToolText("upxcharttools.sexportfailed") + "\n" + target);
}
