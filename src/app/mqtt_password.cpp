#include "app/mqtt_password.h"

#include "app/app_texts.h"
#include "protocol/mqtt_port.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>

void InstallMqttPasswordPrompt(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    TMQTTPort::SetPasswordPrompt([owner](const TMQTTPort& port, std::string& password) {
        bool ok = false;
        QString typed = QInputDialog::getText(
            owner, Tx("umqttpassword.caption"),
            Tx("umqttpassword.sprompt")
                .arg(QString::fromStdString(port.user), QString::fromStdString(port.GetDescription())),
            QLineEdit::Password, QString(), &ok);
        if (ok)
            password = typed.toStdString();
        typed.fill(QChar(0));
        return ok;
    });
}
