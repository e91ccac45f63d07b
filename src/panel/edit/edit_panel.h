#pragma once
// The edit overlay of a sheet: a widget over the whole sheet content, shown in edit mode, that
// paints the sheet's edit colour and background picture and carries one image (TEditComp) per
// instrument. Instruments under it never see the mouse in edit mode.
#include <QWidget>
#include <vector>

class TEditComp;
class TEditState;
class TPXElement;
class TSheet;

class TEditPanel : public QWidget {
    Q_OBJECT
public:
    // Made by the sheet; covers the sheet's content and follows its size.
    explicit TEditPanel(TSheet* sheet);
    ~TEditPanel() override;

    TSheet* Sheet() const { return sheet_; }
    TEditState& State() const { return *state_; }
    // The images, in the order they were made.
    const std::vector<TEditComp*>& Images() const { return images_; }

    // Gives every image the bounds and a new snapshot of its instrument.
    void RefreshImages();
    // The sheet took an instrument into its list: a top-level one (placed on the sheet's
    // content) gets its image; sub-elements are part of their owner's picture.
    void InstrumentAdded(TPXElement* element);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TEditComp;
    TSheet* sheet_;
    TEditState* state_; // the run page's, which outlives its sheets
    std::vector<TEditComp*> images_;
};
