#pragma once
// The instrument base: every element placed on a sheet derives from TPXElement. It holds the
// name, formula text, frame and the flags the passes look at; its compiled formula, channel
// registrations and last value live in its formula binding, which the decoder delivers to.
// The instrument is the binding's value sink: SetValue/SetValueStr store and may react.
#include "expr/formula_binding.h"
#include "panel/colors.h"
#include "protocol/fl_object.h"
#include <QFrame>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

class TFLSet;     // project-file entry set of the class (project files)
class TEEListing; // property listing of the class (property editor)
class TEditComp;  // edit-mode selection frame (edit mode)
class TInstrumentHost;
class TSheet;
class TSheetHost;
class TRunSheet;
class TTerminal;

// What an instrument shows and collected while connected, kept for the same instrument when the
// project is read in again around it (undo, redo): the last value here, more in the classes
// that collect more (a chart's curves).
struct TRunData {
    virtual ~TRunData() = default;
    double value = 0;
    std::string text;
    bool numeric = true;
};

// The base of every instrument ("PX element": the panel's word for an instrument on a sheet).
class TPXElement : public QFrame, public TValueSink, public TFLObject {
    Q_OBJECT
public:
    static constexpr int kMaxName = 32;
    static constexpr int kMaxSource = 255;
    static constexpr int kMaxClassTag = 15;
    static constexpr int kMaxCoordinate = 9000;

    // owner is the sheet for top-level instruments (the instrument is placed on the sheet's
    // content and appended to its instrument list), the owning instrument for sub-elements, or
    // the run page. The sheet, run page and decoder are taken from it, never searched for.
    explicit TPXElement(QWidget* owner);
    ~TPXElement() override;

    // ---- virtual operations, in the order of the instrument interface ----
    void SetValue(double value) override;
    void SetValueStr(const std::string& text) override;
    // Shows the value. The refresh pass calls it when binding.changed is set (or at every pass
    // with refreshEveryPass) and clears the flag afterwards; an override never touches it.
    virtual void UpdateDisplay();
    // Called by the refresh pass right after UpdateDisplay, with the decoder lock released:
    // slow work on data that UpdateDisplay took over (file writes) must not stall the receive
    // threads.
    virtual void FinishDisplay() {}
    virtual void ResetValue();
    // Before the ports open: whatever may need the user's answer (which file to write) is asked
    // here, so that no question comes while data flows.
    virtual void PrepareStream() {}
    virtual void StreamStart() {}
    virtual void StreamStop() {}
    virtual void UpdateCaption() {}
    virtual void SourceChanged() {}
    virtual void PanelResize(QObject* sender);
    // A copy on the sheet that is shown, at 0,0, made by the class's registered factory with
    // every entry of its section copied; null for what has no registered class (sub-elements).
    // Defined with the instrument classes (instrument_class.cpp).
    TPXElement* Duplicate();
    virtual TEEListing* GetListing() { return nullptr; }
    // An instrument the user adds in the editor: settings a new instrument starts with that an
    // instrument read from a file (or pasted) without the key must not get, since older files
    // rely on the earlier behaviour (the displays' rounding).
    virtual void TakeNewDefaults() {}
    virtual void LanguageChanged() {}
    virtual void Trigger(int argument);
    virtual void ShowCompileState();
    virtual void HideCompileState();
    // After a compile: the tooltip names why the formula does not compile, or goes again once it
    // does. A tooltip of the instrument's own is left alone.
    void ShowFormulaFault();
    virtual void GetBackColor(TColor& color) const;
    virtual void SetBackColor(TColor color);
    virtual void GetFrameColor(TColor& color) const;
    virtual void SetFrameColor(TColor color);
    virtual void SetInitValue(double value);
    // Hands what the instrument shows over to its copy read in anew (null: nothing to keep;
    // only instruments that show received values keep anything), and takes it on.
    virtual std::unique_ptr<TRunData> TakeRunData();
    virtual void GiveRunData(TRunData& data);

    // ---- property accessors: getter fills an out parameter, setter takes an in-out one ----
    void GetLeft(int& v) const { v = x(); }
    void SetLeft(int& v); // ignored above 9000
    void GetTop(int& v) const { v = y(); }
    void SetTop(int& v); // ignored above 9000
    void GetWidth(int& v) const { v = width(); }
    void SetWidth(int& v); // negative becomes 0 (also in v); ignored above 9000 or unchanged
    void GetHeight(int& v) const { v = height(); }
    void SetHeight(int& v); // as SetWidth
    void GetName(std::string& v) const { v = denom_; }
    void SetName(std::string& v); // cut to 32 characters
    void GetSource(std::string& v) const { v = source_; }
    void SetSource(std::string& v); // cut to 255 characters
    void GetFrameWidth(int& v) const { v = frameWidth_; }
    void SetFrameWidth(int& v);
    void GetInit(double& v) const { v = initValue; }
    void SetInit(double& v) { SetInitValue(v); }
    void GetHideInRun(bool& v) const { v = hideInRun; }
    void SetHideInRun(bool& v) { hideInRun = v; }

    const std::string& Denom() const { return denom_; }
    const std::string& Source() const { return source_; }
    const std::string& ClassTag() const { return classTag_; }
    std::string_view FLClassTag() const override { return classTag_; }
    int FrameWidth() const { return frameWidth_; }
    TColor FrameColor() const { return frameColor_; }
    TColor BackColor() const { return backColor_; }
    // The colour the frame is painted with now (the frame colour or a compile-state colour).
    TColor PenColor() const { return penColor_; }

    // Runs Trigger(argument) later on the GUI thread, through the run page's event queue.
    // Safe from any thread; dropped if the instrument is gone by then.
    void PostTrigger(int argument);
    // Asks the run page to start a send animation of kind on this instrument (only shown
    // if the instrument lies on the current sheet). Safe from any thread.
    void PostAnimation(int kind);

    // The sheet the instrument sits on and that sheet's run page (null once gone); Page() is the
    // run page as its sheets and instruments see it.
    TSheet* Sheet() const;
    TRunSheet* RunPage() const;
    TSheetHost* Page() const;
    // The decoder this instrument reads channel values from and sends through.
    TTerminal* Terminal() const { return binding.Terminal(); }
    void SetTerminal(TTerminal* terminal) { binding.SetTerminal(terminal); }

    // ---- fields shared with the passes and the subclasses ----
    TFLSet* entrySet = nullptr;          // set by the subclass constructor
    TEditComp* selectionFrame = nullptr; // owned as a child; null while none exists
    bool receiver = false;               // takes part in the refresh pass
    bool subElement = false;
    bool hideInRun = false;
    bool connectNotification = false;
    bool refreshEveryPass = false; // drawn at every refresh pass, changed or not (a moving time axis)
    double initValue = 0;
    // The formula (Source()) compiled and bound to the channel table, with the last value. Its
    // kind (ioKind) is set by the subclass constructor.
    TFormulaBinding binding{kIONone, this, this};

signals:
    // The selection frame re-aligns itself to the instrument.
    void SelectionFrameFollow();
    // Position or size changed through a setter: the edit overlay redraws its marks.
    void EditMarksChanged();
    // Settings changed other than through the property listing: a property editor showing this
    // instrument shows the new values.
    void PropertiesChanged() const;

protected:
    void SetClassTag(std::string tag);
    // Sets the pen colour without touching the frame colour (compile-state display).
    void SetPenColor(TColor color);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Client rectangle inside the frame, where subclasses place their content.
    QRect InnerRect() const;

private:
    TInstrumentHost* Host() const;
    void GeometryEdited();

    std::string denom_;
    std::string source_;
    std::string classTag_;
    int frameWidth_ = 6;
    TColor frameColor_ = px_color::kSilver;
    TColor penColor_ = px_color::kSilver;
    TColor backColor_ = px_color::kWhite;
    // The hosts are guarded through their widgets, since a receive thread may post through the
    // run page and the sheet may go first.
    TInstrumentHost* host_ = nullptr;
    TSheetHost* page_ = nullptr;
    QPointer<QWidget> sheet_;
    QPointer<QWidget> runPage_;
    QString faultTip_; // the tooltip ShowFormulaFault set, if it is still shown
};

// A sub-element that calls its owner back as soon as a value is stored (the control channel
// of the charts). Never in the refresh list.
class TAttachedPXElement : public TPXElement {
    Q_OBJECT
public:
    using TCallback = std::function<void(TAttachedPXElement*)>;
    explicit TAttachedPXElement(QWidget* owner) : TPXElement(owner) {}
    void SetValue(double value) override;
    void SetValueStr(const std::string& text) override;

    TCallback OnValue;
    TCallback OnString;
};

// Cuts text to at most count characters (code points of the UTF-8 text).
void CutToChars(std::string& text, int count);
