#pragma once
// What the output and processing instruments share: their text table, the formula-holding
// sub-element, the send rule with its animation outcome, duplication through the entry set,
// and the small pictures drawn on them.
#include "panel/element.h"
#include "panel/instrument_class.h"
#include <QPixmap>
#include <string>
#include <string_view>

class QLabel;
class TSheet;

// Built-in (German) texts the output instruments share (the hide-in-run row), by resource key.
QString OutputText(std::string_view key);

// A plain formula holder inside an instrument (the in/out's output, the clock's value formula,
// the recorder's extra columns): hidden, never saved on its own, never refreshed.
class TSubElement : public TPXElement {
    Q_OBJECT
public:
    TSubElement(TPXElement* owner, std::string classTag, int ioKind);
};

// An output instrument operated by the user whose caption shows its name and its output
// formula by two flags (button, switch bar, string send, numeric out). Switching a flag
// re-captions the instrument and lets the selection frame follow its new size.
class TCaptionedOutput : public TPXElement {
    Q_OBJECT
public:
    // A shown formula follows its edits.
    void SourceChanged() override {
        if (showSource_)
            UpdateCaption();
    }

    void GetShowName(bool& v) const { v = showName_; }
    void SetShowName(bool& v);
    void GetShowSource(bool& v) const { v = showSource_; }
    void SetShowSource(bool& v);

protected:
    explicit TCaptionedOutput(QWidget* owner);

    bool showName_ = false;
    bool showSource_ = false;
};

// The send rule of the instruments operated on the GUI thread: not connected gives
// kAnimNotSent; an invalid output formula kAnimInvalid; otherwise the command goes out through
// the decoder (taking its lock) and the result is kAnimSent or kAnimNotSent.
int SendOutput(TPXElement& element, std::string_view payload);

// Name and formula joined by separator as the output instruments show them: the name when
// showName is on and it is not empty, then separator + formula when showSource is on and the
// formula is not empty.
QString NameAndFormula(const TPXElement& e, bool showName, bool showSource, std::string_view separator);

// Small pictures of the instruments, drawn rather than loaded.
QPixmap SendPicture(int size);         // the send button ("ausgang4")
QPixmap ForwardPicture(int w, int h);  // the in/out arrow ("forward")
QPixmap ClockPicture(int size);        // the clocked output
QPixmap RecorderPicture(int w, int h); // the file recorder ("filerec")

// A transparent label in the instrument's content.
QLabel* NewCaptionLabel(QWidget* parent);
