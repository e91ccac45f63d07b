#pragma once
// The two private messages of the run page: work that a receive thread hands to the GUI
// thread. Each carries a guarded pointer, so an instrument destroyed before the event is
// handled is skipped rather than touched.
#include <QEvent>
#include <QPointer>
#include <QWidget>

class TPXElement;

constexpr QEvent::Type kAnimRequestEvent = QEvent::Type(QEvent::User + 101);
constexpr QEvent::Type kTriggerEvent = QEvent::Type(QEvent::User + 102);

// Start a send animation of kind on control, if the control lies on the current sheet.
class TAnimRequestEvent : public QEvent {
public:
    TAnimRequestEvent(QWidget* c, int k) : QEvent(kAnimRequestEvent), control(c), kind(k) {}
    QPointer<QWidget> control;
    int kind;
};

// Call element->Trigger(argument).
class TTriggerEvent : public QEvent {
public:
    TTriggerEvent(TPXElement* e, int a);
    QPointer<TPXElement> element;
    int argument;
};
