#pragma once
// The controls of the interface page's settings notebook: the channel filter group shared by
// both port kinds, and the serial and UDP pages. They only build and label the controls; the
// interface page moves values between them and the selected port.
#include <QGroupBox>
#include <QLineEdit>
#include <QWidget>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// A filter bound as typed: digits, optionally after "#". Anything that is not a number, and 0,
// give 1; numbers above 999 (however many digits) give 999.
int FilterBoundFromText(const QString& text);

// Texts of a page's controls by key, re-read on a language switch.
class TKeyedTexts {
public:
    void Add(QWidget* w, std::string_view key);
    void Retranslate() const;

private:
    struct TKeyed {
        QWidget* widget;
        std::string_view key;
    };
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

// Settings of a serial port.
class TComSettings : public QWidget {
    Q_OBJECT
public:
    explicit TComSettings(QWidget* parent = nullptr);
    void Retranslate();

    QGroupBox* group;
    QComboBox* port;     // editable; a Linux device name is typed here
    QComboBox* baudrate; // editable
    QComboBox* databits;
    QComboBox* parity;
    QComboBox* stopbits;
    TFilterGroup* filter;
    QGroupBox* devicesGroup;
    QListWidget* devices; // the serial devices present
    QPushButton* refresh;

private:
    TKeyedTexts texts_;
};

// Settings of a UDP port.
class TUDPSettings : public QWidget {
    Q_OBJECT
public:
    explicit TUDPSettings(QWidget* parent = nullptr);
    void Retranslate();

    QGroupBox* group;
    QComboBox* localIP; // editable
    QLineEdit* localPort;
    QComboBox* clientIP; // editable
    QLineEdit* clientPort;
    TFilterGroup* filter;
    QGroupBox* addressesGroup;
    QListWidget* addresses; // the machine's own addresses
    QPushButton* refresh;

private:
    TKeyedTexts texts_;
};
