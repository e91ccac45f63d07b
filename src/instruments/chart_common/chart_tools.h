#pragma once
// What a chart offers in run mode, from its menu (a right click on the plot): a cursor that
// reads the curves' values under the mouse and a second one pinned by a click, with the
// differences between the two; pause and resume; the picture copied, or saved as PNG, SVG or
// PDF; the history saved as CSV, all of it or the visible range. All of it is drawn on a layer
// of its own above the curves, so moving the cursor repaints none of them.
#include "instruments/chart_common/chart_data.h"
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QStringList>
#include <optional>

class QCPLayer;
class QCPPainter;
class QImage;
class QMenu;
class QPainter;

class TChartTools : public QObject {
    Q_OBJECT
public:
    explicit TChartTools(TPXChart& chart);

    // ---- reading values ----
    bool ReadValues() const { return readValues_; }
    // Off also takes the pinned reading away.
    void SetReadValues(bool on);
    // The reading under the mouse (none while it is off the plot area or nothing is drawn there).
    std::optional<TChartReading> Hover() const;
    const std::optional<TChartReading>& Pinned() const { return pinned_; }
    // The mouse at pos (plot pixels), or gone.
    void PointerAt(QPointF pos);
    void PointerGone();
    // Pins the reading at pos, or takes the pinned one away.
    void ClickAt(QPointF pos);
    void RemovePin();
    // The read-out of a reading: the bottom position, then one line per active curve; with base,
    // each line adds the difference from base.
    QStringList ReadoutLines(const TChartReading& reading, const TChartReading* base) const;

    // ---- menu ----
    // The run-mode actions, for the menu and its tests (each action has an object name).
    void FillMenu(QMenu& menu);

    // ---- pictures and data ----
    // The size the chart's caption and plot have on screen.
    QSize ShownSize() const;
    // The caption and the plot at size, with the legend and the pinned reading; without what
    // belongs to the window only (the cursor under the mouse, the pause mark).
    QImage Picture(QSize size);
    // Writes the picture as the file name's suffix says (png, svg or pdf); false if it could not.
    bool SavePicture(const QString& path, QSize size);
    // Writes ChartCsv; false if it could not.
    bool SaveData(const QString& path, bool visibleOnly) const;
    void CopyPicture();

    // The overlay: legend, readings, pause mark.
    void Draw(QCPPainter& painter);

private:
    void Repaint();
    void ShowMenu(QPoint pos);
    void AskPicture();
    void AskData(bool visibleOnly);
    void Render(QCPPainter& painter, QSize size);
    int CaptionHeight() const;
    void DrawLegend(QPainter& painter, const QRect& area) const;
    void DrawReading(QPainter& painter, const QRect& area, const TChartReading& reading,
                     const TChartReading* base, bool pinned, double boxTop) const;
    void DrawPauseMark(QPainter& painter, const QRect& area) const;

    TPXChart& chart_;
    QCPLayer* layer_;
    bool readValues_ = false;
    bool exporting_ = false;
    std::optional<QPointF> pointer_;
    std::optional<TChartReading> pinned_;
};
