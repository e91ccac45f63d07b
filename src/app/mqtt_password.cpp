/*
 * Gives the port list a callback that runs a modal password dialog and returns whether it was
 * accepted.
 */
#include "app/mqtt_password.h"

#include "app/app_texts.h"
#include "panel/plain_text.h"
#include "protocol/port.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>

void InstallMqttPasswordPrompt(TPortList& ports, QWidget* parent) {
    // If the widget is gone when the callback runs, the pointer is null and the dialog opens
    // without an owner.
    QPointer<QWidget> owner(parent);
    ports.SetPasswordPrompt([owner](const TPXPort& port, const std::string& user, std::string& password) {
        // The user and broker names come from the project file: the prompt shows them as plain text.
        QInputDialog dialog(owner);
        dialog.setWindowTitle(Tx("umqttpassword.caption"));
        // Both names go into one arg call, so a "%2" inside the user name is not replaced.
        dialog.setLabelText(
            Tx("umqttpassword.sprompt")
                .arg(QString::fromStdString(user), QString::fromStdString(port.GetDescription())));
        dialog.setTextEchoMode(QLineEdit::Password);
        MakeLabelsPlain(&dialog);
        const bool ok = dialog.exec() == QDialog::Accepted;
        QString typed = dialog.textValue();
        dialog.setTextValue(QString());
        if (ok)
            password = typed.toStdString();
        typed.fill(QChar(0));
        return ok;
    });
}
