#pragma once
// The two output instruments with an edit field and a send button: the string send sends the
// typed text as an "S" command, the numeric out sends a typed number as an "F" command.
#include "instruments/output/output_common.h"
#include "codec/entries.h"
#include <QLineEdit>
#include <QToolButton>
#include <functional>

class QLabel;
class TSheet;

// The edit field: Enter sends and is consumed; other keys pass the optional filter.
class TSendEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TSendEdit(QWidget* parent);
    std::function<void()> onEnter;
    // Returns false for a key that is to be discarded.
    std::function<bool(const QKeyEvent&)> accepts;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// What both share: caption label, edit field, send button and their layout.
class TEditSendBase : public TCaptionedOutput {
    Q_OBJECT
public:
    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject* sender) override;

    // Sends the edit field's content by the instrument's rule and shows the outcome.
    virtual void Send() = 0;

    void GetEditText(std::string& v) const { v = edit_->text().toStdString(); }
    void SetEditText(std::string& v) { edit_->setText(QString::fromStdString(v)); }
    void GetFont(TFLFont& v) const;
    void SetFont(TFLFont& v);

    TSendEdit* Edit() const { return edit_; }
    QToolButton* SendButton() const { return sendButton_; }
    QLabel* CaptionLabel() const { return captionLabel_; }

protected:
    explicit TEditSendBase(QWidget* owner);
    // Lays out what lies right of the edit field (the numeric out's unit); returns its width.
    virtual int UnitWidth() const { return 0; }
    virtual void PlaceUnit(const QRect&) {}
    // The edit field's area; the string send frames it with its background shape.
    virtual void PlaceEdit(const QRect& area) { edit_->setGeometry(area); }
    virtual QString CaptionText() const;

    TSendEdit* edit_;
    QToolButton* sendButton_;
    QLabel* captionLabel_;
};

class TPXStringSend : public TEditSendBase {
    Q_OBJECT
public:
    static constexpr const char* kSection = "PXSTRINGSEND";

    explicit TPXStringSend(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);
    TPXElement* Duplicate() override;
    TEEListing* GetListing() override;
    void Send() override;

    void GetEditBackColor(TColor& v) const { v = editBackColor_; }
    void SetEditBackColor(TColor& v);

    static TFLSet* entrySetOfClass;

protected:
    void PlaceEdit(const QRect& area) override;

private:
    QWidget* editBack_;
    TColor editBackColor_ = 0x707070;
};

class TPXNumericOut : public TEditSendBase {
    Q_OBJECT
public:
    static constexpr const char* kSection = "PXNUMERICOUT";

    explicit TPXNumericOut(QWidget* owner);
    static TPXElement* Factory(TSheet* sheet);
    TPXElement* Duplicate() override;
    TEEListing* GetListing() override;
    void Send() override;
    void ResetValue() override; // value 0; the edit text stays

    // The key filter: digits, "-" and backspace always; "," "." "e" "E" unless intOnly.
    bool AcceptsKey(const QKeyEvent& key) const;

    void GetUnit(std::string& v) const { v = unit_; }
    void SetUnit(std::string& v);
    void GetShowUnit(bool& v) const { v = showUnit_; }
    void SetShowUnit(bool& v);
    void GetIntOnly(bool& v) const { v = intOnly_; }
    void SetIntOnly(bool& v) { intOnly_ = v; }

    QLabel* UnitLabel() const { return unitLabel_; }

    static TFLSet* entrySetOfClass;

protected:
    int UnitWidth() const override;
    void PlaceUnit(const QRect& area) override;

private:
    QLabel* unitLabel_;
    std::string unit_;
    bool showUnit_ = false;
    bool intOnly_ = false;
};
