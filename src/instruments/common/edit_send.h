#pragma once
// What the string send and the numeric out share: an edit field, a send button and a caption.
#include "codec/entries.h"
#include "instruments/common/output_common.h"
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
