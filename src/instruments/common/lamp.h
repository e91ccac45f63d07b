#pragma once
// What the lamps share: the colour scaling and the face of the LED and the blink LED.
#include "codec/entries.h"
#include "panel/element.h"
#include <QLabel>

// Each of the three 8-bit channels multiplied by factor (0 <= factor < 1) and truncated.
TColor ScaleColor(TColor color, double factor);
// text, or black or white when text would be hard to read on back.
TColor ReadableOn(TColor text, TColor back);

// Shared by the LED and the blink LED: the whole face inside the frame is the lamp (the frame
// fill) with a centred grey caption over it showing name and formula.
class TPXLampBase : public TPXElement {
    Q_OBJECT
public:
    static constexpr TColor kCaptionGrey = 0x808080;

    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject* sender) override;

    void GetShowName(bool& v) const { v = showName_; }
    void SetShowName(bool& v);
    void GetShowSource(bool& v) const { v = showSource_; }
    void SetShowSource(bool& v);
    void GetFont(TFLFont& v) const;
    void SetFont(TFLFont& v);

    QLabel* CaptionLabel() const { return caption_; }
    // The colour the lamp shows now.
    TColor LampColor() const { return BackColor(); }

protected:
    // A value counts as above a threshold only beyond this tolerance.
    static constexpr double kTolerance = 0.000001;

    explicit TPXLampBase(QWidget* owner);
    // Setters run on the GUI thread; while no port delivers, the new look may be shown at once
    // instead of waiting for a refresh pass that only runs while connected.
    static bool Delivering(const TPXElement& e);
    // Fills the face with color (repaints only on a change).
    void Fill(TColor color);

private:
    // The caption in its chosen colour, or in black or white where that is unreadable on the lamp.
    void ShowCaptionColor();

    bool showName_ = false;
    bool showSource_ = false;
    QLabel* caption_;
    TColor captionColor_ = kCaptionGrey; // the chosen caption colour
};
