#pragma once
// The interface page: all ports as a column of boxes on the left, the settings of the selected
// port on the right (serial, UDP, TCP or MQTT page of the settings notebook), adding and removing ports
// while disconnected, and the connection test.
#include "app/tool_pages.h"
#include "protocol/port.h"
#include <cstddef>
#include <vector>

class QScrollArea;
class QStackedWidget;
class TComPort;
class TComSettings;
class TFilterGroup;
class TPortBox;
class TPXPort;
class TTCPClientPort;
class TTCPClientSettings;
class TTCPServerPort;
class TTCPServerSettings;
class TTerminal;
class TUDPPort;
class TUDPSettings;
class TMQTTPort;
class TMQTTSettings;

class TInterfaceSheet : public TToolPage, private TPortList::TObserver {
    Q_OBJECT
public:
    static constexpr int kBoxColumnWidth = 350;

    // Observes the decoder's port list: boxes follow destroyed ports and a cleared list.
    TInterfaceSheet(TTerminal& terminal, QWidget* parent = nullptr);
    ~TInterfaceSheet() override;

    void Retranslate();

    // Ports from the ribbon; nothing (nullptr, and Refused) while connected.
    TComPort* AddComPort();
    TUDPPort* AddUDPPort();
    TTCPClientPort* AddTCPClientPort();
    TTCPServerPort* AddTCPServerPort();
    TMQTTPort* AddMQTTPort();
    // Removes the selected port and its box; nothing (but Refused) while connected or without a
    // selection.
    void DeleteMarked();
    // Boxes for every port in port list order (ports made elsewhere, such as by loading a
    // project, get theirs here), with fresh texts. The status marks are left as they are.
    void RefreshBoxes();
    // The connect or disconnect took effect: settings are edited only while disconnected, and
    // a successful connect hides the status marks.
    void ConnectionChanged(bool connected);
    // The boxes show the ports' counts of dropped input as they are now (the connection loop asks).
    void RefreshCounts();
    // Opens every port once, one per turn of the event loop so the marks turn green or red one
    // by one, then closes them all (ConnectionTested). Nothing while connected or testing.
    void TestConnection();
    // Ends a running test at once, closing the ports it opened (a connect, a changed port list).
    void StopTest();
    bool Testing() const { return testing_; }

    // Selecting a box shows its port's settings; nullptr deselects and hides the settings.
    void SelectBox(TPortBox* box);
    TPortBox* SelectedBox() const { return selected_; }
    const std::vector<TPortBox*>& Boxes() const { return boxes_; }
    TPortBox* BoxOf(const TPXPort* port) const;

    // Parts, for tests.
    QScrollArea* ScrollBox() const { return scroll_; }
    QWidget* BoxArea() const { return boxArea_; }
    QStackedWidget* Notebook() const { return notebook_; }
    TComSettings* PageComPort() const { return com_; }
    TUDPSettings* PageUDPPort() const { return udp_; }
    TTCPClientSettings* PageTCPClientPort() const { return tcpClient_; }
    TTCPServerSettings* PageTCPServerPort() const { return tcpServer_; }
    TMQTTSettings* PageMQTTPort() const { return mqtt_; }

    // Handlers of the settings controls.
    void ComPortEditingDone();
    void ComPortSettingUpdate();
    void ParamsUDPPortEditingDone();
    void UDPSettingUpdate();
    void TCPClientEditingDone();
    void TCPClientSettingUpdate();
    void TCPServerEditingDone();
    void TCPServerSettingUpdate();
    void ParamsMQTTPortEditingDone();
    void MQTTSettingUpdate();
    void CheckBoxFilterChange(bool on);
    void FilterBoundEdited(bool upper, int bound);
    void UpdateCOMDevices();
    void UpdateIPAdresses();

signals:
    // An action was asked for that cannot run now; reason says why, for the status line.
    void Refused(const QString& reason);
    // A connection test ended; the marks show its outcome.
    void ConnectionTested();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildNotebook();
    void WireCom();
    void WireUDP();
    void WireTCP();
    // Adds a port of the kind unless connected (then Refused).
    template <class TPort> TPort* AddPort();
    void WireMQTT();
    void WireFilter(TFilterGroup* group);
    TPortBox* AddBox(TPXPort& port);
    void ForgetBox(TPXPort& port);
    void Relayout();
    // Ends the editing of a focused settings field so its value reaches the selected port.
    void CommitFocusedField();
    void ShowFilter(TFilterGroup* group, const TPXPort& port);
    bool Editable() const; // a port is selected, the program is disconnected and not testing
    void TestNextPort();
    void PortLeaving(TPXPort& port) override;
    void Clearing() override;
    void Cleared() override;

    TTerminal& terminal_;
    QScrollArea* scroll_ = nullptr;
    QWidget* boxArea_ = nullptr;
    QStackedWidget* notebook_ = nullptr;
    TComSettings* com_ = nullptr;
    TUDPSettings* udp_ = nullptr;
    TTCPClientSettings* tcpClient_ = nullptr;
    TTCPServerSettings* tcpServer_ = nullptr;
    TMQTTSettings* mqtt_ = nullptr;
    std::vector<TPortBox*> boxes_; // port list order
    TPortBox* selected_ = nullptr;
    bool updating_ = false; // settings are being shown, not edited
    bool testing_ = false;  // a connection test is walking the ports
    size_t testNext_ = 0;   // the next port the test opens
};
