/*
 * Lets the user edit the connection data of an MQTT port. The constructor lays out the rows from
 * top to bottom and leaves those below the password variable to Place, which runs again whenever
 * the hint under that field appears or goes. ShowFields copies a port into the widgets; ApplyTo
 * copies them back, corrects the numbers and calls ShowFields again so the page shows what was
 * stored. Both cast the port unchecked, so the page must only be given MQTT ports.
 */
#include "ports/mqtt/mqtt_settings.h"

#include "panel/chrome.h"
#include "panel/plain_text.h"
#include "ports/mqtt/mqtt_fault.h"
#include "ports/mqtt/mqtt_texts.h"
#include "protocol/mqtt_port.h"
#include "protocol/number_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace {
constexpr int kRowHeight = 26;
constexpr int kRowStep = 32;
constexpr int kLabelWidth = 150;
constexpr int kFieldLeft = 166;
constexpr int kFieldWidth = 220;
constexpr int kPortWidth = 64;
// 166 + 220 + 12 = 398, which leaves the same 12 pixel margin on the right as the labels have on
// the left.
constexpr int kGroupWidth = kFieldLeft + kFieldWidth + 12;
constexpr int kHintHeight = 2 * kRowHeight;
constexpr QColor kHintColor{0xB0, 0x00, 0x00};

// The number in text, or fallback when it is none.
int NumberOr(const QString& text, int fallback) {
    // Surrounding blanks don't count: " 60 " gives 60, while "abc" gives the fallback.
    bool ok = false;
    const int value = TryTextToInt(text.trimmed().toStdString(), ok);
    return ok ? value : fallback;
}
} // namespace

TMQTTSettings::TMQTTSettings(QWidget* parent) : TPortSettings(&MqttText, parent) {
    group = new QGroupBox(this);
    texts_.Add(group, "tinterfacesheet.groupboxmqtt.caption");
    // Both lambdas below capture y by reference; it is the top of the next free row, so the order
    // of the calls is the order on the page.
    int y = 26;
    auto label = [&](std::string_view key) {
        auto* l = NewPlainLabel(group);
        l->setGeometry(12, y, kLabelWidth, kRowHeight);
        texts_.Add(l, key);
    };
    // Places label and edit on the current row and then moves y on. Whatever else belongs on the
    // same row must go back by kRowStep.
    auto field = [&](std::string_view key, int width = kFieldWidth) {
        label(key);
        auto* e = new QLineEdit(group);
        e->setGeometry(kFieldLeft, y, width, kRowHeight);
        EditsOf(e);
        y += kRowStep;
        return e;
    };
    // The host is 220 - 64 - 6 = 150 wide and ends at 316; the port starts on the same row at 322,
    // which leaves a gap of 6.
    host = field("tinterfacesheet.labelmqtthost.caption", kFieldWidth - kPortWidth - 6);
    port = new QLineEdit(group);
    port->setGeometry(kFieldLeft + kFieldWidth - kPortWidth, y - kRowStep, kPortWidth, kRowHeight);
    EditsOf(port);
    clientId = field("tinterfacesheet.labelmqttclientid.caption");
    subscribeTopic = field("tinterfacesheet.labelmqttsubscribe.caption");
    publishTopic = field("tinterfacesheet.labelmqttpublish.caption");
    // Unlike field, label doesn't advance y, so this row does it by hand after placing the combo
    // box.
    label("tinterfacesheet.labelmqttqos.caption");
    qos = new QComboBox(group);
    qos->addItems({"0", "1"});
    qos->setGeometry(kFieldLeft, y, kPortWidth, kRowHeight);
    // activated comes only from a choice of the user, so setCurrentIndex in ShowFields doesn't
    // count as an edit. The same holds for clicked on the TLS box.
    connect(qos, &QComboBox::activated, this, &TMQTTSettings::Edited);
    y += kRowStep;
    keepAlive = field("tinterfacesheet.labelmqttkeepalive.caption", kPortWidth);
    user = field("tinterfacesheet.labelmqttuser.caption");
    passwordVariable = field("tinterfacesheet.labelmqttpasswordvariable.caption");
    // Says under the field, as it is typed, why a name will not be read; the rows below make room
    // for it only while it shows.
    passwordVariableHint = NewPlainLabel(group);
    passwordVariableHint->setWordWrap(true);
    passwordVariableHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // y already stands on the next row, so this works out to 2 pixels below the field just added.
    passwordVariableHint->setGeometry(kFieldLeft, y - kRowStep + kRowHeight + 2, kFieldWidth, kHintHeight);
    chrome::SetColors(passwordVariableHint, {{QPalette::WindowText, kHintColor}});
    passwordVariableHint->hide();
    // textChanged also fires on setText, so showing another port updates the hint just as typing
    // does.
    connect(passwordVariable, &QLineEdit::textChanged, this, &TMQTTSettings::CheckPasswordVariable);
    tls = new QCheckBox(group);
    texts_.Add(tls, "tinterfacesheet.checkboxmqtttls.caption");
    connect(tls, &QCheckBox::clicked, this, &TMQTTSettings::Edited);
    passwordNote = NewPlainLabel(group);
    passwordNote->setWordWrap(true);
    passwordNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    texts_.Add(passwordNote, "tinterfacesheet.labelmqttpasswordnote.caption");
    // Eight rows from 26 in steps of 32 make this 282. It is the fixed start for Place, which can
    // therefore run any number of times without the offsets adding up.
    belowPasswordVariable_ = y;

    host->setObjectName("EditMQTTHost");
    port->setObjectName("EditMQTTPort");
    clientId->setObjectName("EditMQTTClientId");
    subscribeTopic->setObjectName("EditMQTTSubscribe");
    publishTopic->setObjectName("EditMQTTPublish");
    qos->setObjectName("ComboBoxMQTTQos");
    keepAlive->setObjectName("EditMQTTKeepAlive");
    user->setObjectName("EditMQTTUser");
    passwordVariable->setObjectName("EditMQTTPasswordVariable");
    tls->setObjectName("CheckBoxMQTTTls");

    filter = new TFilterGroup(texts_, this);
    filter->active->setObjectName("CheckBoxMQTTFilter");
    filter->lower->setObjectName("EditMQTTA");
    filter->upper->setObjectName("EditMQTTB");
    // Place moves the TLS box, the note and the filter, so all of them must exist by now.
    Place();
    Retranslate();
}

void TMQTTSettings::Place() {
    int y = belowPasswordVariable_;
    // isHidden tells whether the hint itself was hidden. isVisible would also be false while the
    // page or a parent isn't on screen, as during construction, and the rows would then overlap
    // the hint. Without the hint TLS sits at 282 and the group is 374 high; with it both grow by
    // 52.
    if (!passwordVariableHint->isHidden())
        y += kHintHeight;
    // The whole width: the text is longer than a field.
    tls->setGeometry(12, y, kGroupWidth - 24, kRowHeight);
    y += kRowStep;
    passwordNote->setGeometry(12, y, kGroupWidth - 24, 2 * kRowHeight);
    y += 2 * kRowHeight + 8;
    group->setGeometry(0, 0, kGroupWidth, y);
    filter->move(0, y + 8);
}

void TMQTTSettings::CheckPasswordVariable() {
    // Trimmed just as ApplyTo trims it, so the hint judges the name that would be stored.
    const bool refused =
        !TMQTTPort::PasswordVariableAllowed(passwordVariable->text().trimmed().toStdString());
    // Nothing to do when the hint already matches the verdict; this spares a new layout on each
    // keystroke.
    if (refused == !passwordVariableHint->isHidden())
        return;
    passwordVariableHint->setVisible(refused);
    Place();
}

void TMQTTSettings::Retranslate() {
    TPortSettings::Retranslate();
    // The hint's text comes from a function and is not registered in texts_, so it has to be set
    // again here after a change of language.
    passwordVariableHint->setText(PasswordVariableHint());
}

void TMQTTSettings::ShowFields(const TPXPort& port_) {
    const auto& p = static_cast<const TMQTTPort&>(port_);
    host->setText(QString::fromStdString(p.host));
    port->setText(QString::number(p.port));
    clientId->setText(QString::fromStdString(p.clientId));
    subscribeTopic->setText(QString::fromStdString(p.subscribeTopic));
    publishTopic->setText(QString::fromStdString(p.publishTopic));
    // Any value but 1 shows as QoS 0, the same rule ApplyTo uses on the way back.
    qos->setCurrentIndex(p.qos == 1 ? 1 : 0);
    keepAlive->setText(QString::number(p.keepAlive));
    user->setText(QString::fromStdString(p.user));
    passwordVariable->setText(QString::fromStdString(p.passwordVariable));
    tls->setChecked(p.tls);
}

void TMQTTSettings::ApplyTo(TPXPort& port_) {
    auto& p = static_cast<TMQTTPort&>(port_);
    p.host = host->text().trimmed().toStdString();
    // "70000" becomes 65535 and "0" becomes 1. A text that is no number falls back to the port's
    // own value, which then passes through the same limits.
    p.port = std::clamp(NumberOr(port->text(), p.port), 1, 65535);
    p.clientId = clientId->text().trimmed().toStdString();
    p.subscribeTopic = subscribeTopic->text().trimmed().toStdString();
    p.publishTopic = publishTopic->text().trimmed().toStdString();
    p.qos = qos->currentIndex() == 1 ? 1 : 0;
    p.keepAlive = std::clamp(NumberOr(keepAlive->text(), p.keepAlive), TMQTTPort::kMinKeepAlive,
                             TMQTTPort::kMaxKeepAlive);
    p.user = user->text().trimmed().toStdString();
    p.passwordVariable = passwordVariable->text().trimmed().toStdString();
    p.tls = tls->isChecked();
    // Numbers are shown as taken (a text that was no number shows the kept value again).
    Quietly([&] { ShowFields(p); });
}
