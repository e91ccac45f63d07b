#pragma once
// Asks for an MQTT login's password in a modal dialog when a port connects with a user name and
// no environment variable supplies the password. The text typed is shown as dots and handed to
// the port only; nothing keeps it.
class QWidget;
class TPortList;

// Makes the dialog (with parent as its owner) the password prompt of the window's ports.
void InstallMqttPasswordPrompt(TPortList& ports, QWidget* parent);
