#pragma once
// What the settings pages of the interface page's notebook share: the base every kind's page
// derives from (show a port, take the fields into it, say when a field was edited), the channel
// filter group, and the texts of a page's controls by key.
#include <QGroupBox>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TPXPort;

// A filter bound as typed: digits, optionally after "#". Anything that is not a number, and 0,
// give 1; numbers above 999 (however many digits) give 999.
int FilterBoundFromText(const QString& text);

// Texts of a page's controls by key, re-read on a language switch.
class TKeyedTexts {
public:
    explicit TKeyedTexts(QString (*text)(std::string_view key)) : text_(text) {}
    QString Text(std::string_view key) const { return text_(key); }
    void Add(QWidget* w, std::string_view key);
    void Retranslate() const;

private:
    struct TKeyed {
        QWidget* widget;
        std::string_view key;
    };
    QString (*text_)(std::string_view key);
    std::vector<TKeyed> keyed_;
};

// Edit field of a filter bound. Only digits and backspace can be typed (navigation keys still
// work); entering the field drops a leading "#" so only the number is edited; Return shows the
// corrected number, leaving the field shows it with "#" in front. Both report the bound.
class TFilterEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFilterEdit(QWidget* parent = nullptr);
    // Shows a stored bound as the field shows it while not edited ("#50").
    void ShowBound(int bound);

signals:
    void boundEdited(int bound);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void Apply(bool withHash);
};

// "Kanalfilter": the switch, the fixed broadcast range and the editable second range.
class TFilterGroup : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int kActiveWidth = 344;
    static constexpr int kInactiveWidth = 270;
    static constexpr int kHeight = 116;

    TFilterGroup(TKeyedTexts& texts, QWidget* parent);
    // Widens the group while the filter is on.
    void ShowActive(bool on);

    QCheckBox* active;
    TFilterEdit* lower;
    TFilterEdit* upper;
};

// The settings page of a port kind. The interface page shows the selected port on it, and when
// it signals edited (a field left, Return, a choice made) and the port may be edited, lets it
// take its fields into the port. The filter group is every page's; the interface page applies it.
class TPortSettings : public QWidget {
    Q_OBJECT
public:
    TPortSettings(QString (*text)(std::string_view key), QWidget* parent);

    // Shows the port's settings and filter; edited is not signalled meanwhile.
    void ShowPort(const TPXPort& port);
    // Takes the fields into a port of the page's kind. Fields may show what was taken (a number
    // as converted, a text that was no number as the kept value).
    virtual void ApplyTo(TPXPort& port) = 0;
    virtual void Retranslate();
    // Whether the fields are being filled from a port (their signals are no edits then).
    bool Showing() const { return showing_; }

    // Asked before a click in a list of the page (a device, an address) is written into a field.
    std::function<bool()> editable = [] { return true; };
    TFilterGroup* filter = nullptr;

signals:
    void edited();

protected:
    virtual void ShowFields(const TPXPort& port) = 0;
    // Emits edited unless the fields are being filled.
    void Edited();
    // Runs fill with edits not signalled.
    template <class F> void Quietly(F fill) {
        const bool was = showing_;
        showing_ = true;
        fill();
        showing_ = was;
    }
    // Wires a field's end of editing to edited.
    void EditsOf(QLineEdit* field);
    // A click on an entry of list ("-" is none) writes it into field, an edit.
    void PicksFrom(QListWidget* list, QComboBox* field);

    TKeyedTexts texts_;

private:
    bool showing_ = false;
};

// Parts the pages build from.
namespace settings_parts {
inline constexpr int kRowHeight = 26;
QComboBox* Combo(QWidget* parent, int x, int y, int w, bool editable, const QStringList& items);
// A titled list with a refresh button under it, right of the settings.
QGroupBox* ListGroup(QWidget* parent, int height, QListWidget*& list, QPushButton*& refresh);
} // namespace settings_parts
