#pragma once
// The ribbon page area (MenueBar): five pages of grouped controls, one per page tab. It only
// builds and labels the controls; the main window connects them to their commands.
#include "app/icons.h"
#include <QStackedWidget>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TColorRect;
class TRibbonButton;
struct TPortKind;
class TIconButton;

class TRibbon : public QStackedWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 90;
    static constexpr QColor kPageColor{0xF3, 0xF3, 0xF3};
    static constexpr QColor kStatusOff{0xB4, 0xB4, 0xB4}; // option off ($B4B4B4)

    enum TPage { kRun = 0, kEdit, kConsole, kTerminal, kInterface, kPageCount };

    explicit TRibbon(QWidget* parent = nullptr);

    // Re-reads every caption, hint and help text from the text table.
    void Retranslate();
    // The second start-up step's font sizes: help texts at 8 pt.
    void AdjustFonts();

    struct TRunPage {
        TRibbonButton* connect;
        TRibbonButton* disconnect;
        TRibbonButton* clearValues;
        QLineEdit* editSimulateRecv;
        QLineEdit* editSimulateSend;
        TIconButton* recvButton;
        TIconButton* sendButton;
        QWidget* recvStrip; // send animation strips above the fields
        QWidget* sendStrip;
        QCheckBox* compileState;
        TRibbonButton* fullWindow;
        TRibbonButton* fullScreen;
    } run{};

    struct TEditPage {
        TRibbonButton* remove;
        std::array<TRibbonButton*, 6> categories; // in TInstrumentCategory order
        TRibbonButton* channelList;
        TRibbonButton* background;
    } edit{};

    struct TConsolePage {
        QCheckBox* active;
        TColorRect* activeFrame;
        TRibbonButton* clear;
        TRibbonButton* connect;
        TRibbonButton* disconnect;
        TColorRect* fontColor;
        TColorRect* backColor;
        TIconButton* fontButton;
        QCheckBox* record;
        TColorRect* recordFrame;
        TIconButton* fileButton;
        QLabel* help;
    } console{};

    struct TTerminalPage {
        QCheckBox* active;
        TColorRect* activeFrame;
        TRibbonButton* clear;
        TRibbonButton* connect;
        TRibbonButton* disconnect;
        QComboBox* port;
        QLabel* help;
    } terminal{};

    // The button that adds a port of the kind with this file section; null for none.
    TRibbonButton* PortButton(std::string_view section) const;

    struct TInterfacePage {
        TRibbonButton* remove;
        // One button per port kind, in registry order.
        std::vector<std::pair<const TPortKind*, TRibbonButton*>> ports;
        TRibbonButton* test;
        QLabel* help;
    } interface {
    };

protected:
    // A help text wider than the window shows keeps to the window: it wraps into the width
    // left, and its tooltip holds it whole.
    void resizeEvent(QResizeEvent* e) override;

private:
    class TPageBuilder;
    void FitHelps();
    void BuildRun();
    void BuildEdit();
    void BuildConsole();
    void BuildTerminal();
    void BuildInterface();
    QWidget* NewPage();

    // Widgets whose text comes from a key; Retranslate walks this list.
    struct TKeyed {
        QWidget* widget;
        std::string_view key;
        enum { kCaption, kHint } what;
    };
    std::vector<TKeyed> keyed_;
    std::vector<QLabel*> helps_;
};
