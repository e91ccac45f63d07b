#pragma once
// The main window: ribbon (file buttons, page bar, status field, Extras), page area with the run
// page and the tool pages, and the full-view icon bars. It builds and wires; the work is done by
// TConnection (ports), TSheetSelect (modes), TViewMode (views) and the run page's passes.
#include "app/color_scheme.h"
#include "app/command_line.h"
#include "app/connection.h"
#include "document/cmd_args.h"
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QSettings;
class QMenu;
class QAction;
class TChannelTable;
class TColorRect;
class TConnection;
class TFormAbout;
class TIconButton;
class TMessageLine;
class TProjectFiles;
class TInterfaceSheet;
class TLanguage;
class TPXElement;
class TRibbon;
class TRunSheet;
class TSheetSelect;
class TTabBar;
class TTerminal;
class TConsoleSheet;
class TEditState;
class TPropertyEditor;
class TTerminalSheet;
class TViewMode;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 954;
    static constexpr int kDesignHeight = 509;
    static constexpr int kMenueHeight = 120;
    static constexpr int kPropertiesWidth = 400;
    static constexpr QColor kSilver{0xC0, 0xC0, 0xC0};
    static constexpr QColor kStatusConnecting{0xFF, 0xFF, 0x00}; // $00FFFF
    static constexpr QColor kStatusConnected{0x00, 0xFF, 0x00};  // $00FF00

    // Creates the window and runs the start-up procedure; the second start-up step follows at
    // the first idle moment of the event loop.
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Re-reads every text of the window from the text table.
    void Retranslate();

    // Commands (also reachable through the ribbon).
    void ConnectFromViewBar(); // the connect icon of the full-view bars: run mode first
    void ManualReceive();
    void ManualSend();
    // Says in the status line why something asked for did not happen; empty hides it.
    void ShowMessage(const QString& text);
    // The edit overlay's selection: element's property listing, or none (nullptr).
    void ShowProperties(TPXElement* element);
    // What the command line's options do in this window.
    TCmdArgs::THost CommandLineHost();
    // Builds the popup menu of category button i (TInstrumentCategory order).
    QMenu* CategoryMenu(int category);
    // The user's settings (not the project's): the window's place and size, taken now and
    // stored again when the window closes, and the files outside a project's folder the user
    // agreed to have written.
    void UseUserSettings(std::unique_ptr<QSettings> settings);
    // The desktop's variables, from which the language comes when neither the command line nor
    // an earlier choice in the menu names one. Without them (tests) the program starts in German.
    void UseEnvironment(TEnvironment environment) { environment_ = std::move(environment); }
    // The user's settings key of the language last chosen in the menu.
    static constexpr const char* kLanguageKey = "ui/language";
    // Follow what the desktop says of dark colours while the scheme is "as the desktop".
    void FollowDesktop(std::unique_ptr<TDesktopColors> desktop);
    // The colour scheme chosen in the menu (remembered per user, as the language).
    void ChooseScheme(TSchemeChoice choice);
    TSchemeChoice Scheme() const { return scheme_; }
    QAction* SchemeAction(TSchemeChoice choice) const { return schemeActions_[int(choice)]; }
    static constexpr const char* kSchemeKey = "ui/colours";
    // The window keeps the size it was given (Qt's -geometry option) instead of growing to show
    // the first project.
    void KeepGivenSize() { fitToProject_ = false; }
    // Closes without the question about unsaved changes (the program is told to end).
    void CloseUnasked();

    // Parts, for the program's own wiring and for tests.
    TTerminal& Terminal() const { return *terminal_; }
    TRunSheet* RunPage() const { return run_; }
    TEditState& EditState() const { return *editState_; }
    TPropertyEditor& PropertyEditor() const { return *editor_; }
    TRibbon* Ribbon() const { return ribbon_; }
    TTabBar* PageBar() const { return pageBar_; }
    TConnection* Connection() const { return connection_; }
    TProjectFiles* ProjectFiles() const { return projectFiles_; }
    TViewMode& ViewMode() const { return *viewMode_; }
    TFormAbout* About() const { return about_; }
    TLanguage& Language() const { return *language_; }
    QAction* LanguageAction(int i) const { return languageActions_[i]; }
    QWidget* RibbonPanel() const { return ribbonPanel_; }
    QWidget* PageArea() const { return pageArea_; }
    QWidget* InterfacePage() const;
    TInterfaceSheet* Interface() const { return interface_; }
    QWidget* TerminalPage() const;
    QWidget* ConsolePage() const;
    TTerminalSheet* TerminalSheet() const;
    TConsoleSheet* ConsoleSheet() const;
    QWidget* PropertiesPanel() const { return panelProperties_; }
    TChannelTable* ChannelTable() const { return channelTable_; }
    QWidget* FullWindowMenu() const { return fullWindowMenu_; }
    QWidget* FullScreenMenu() const { return fullScreenMenu_; }
    TColorRect* StatusField() const { return statusField_; }
    QLabel* StatusLabel() const { return statusLabel_; }
    TMessageLine* MessageLine() const { return messageLine_; }
    TColorRect* Alive() const { return alive_; }
    QMenu* ExtrasMenu() const { return extrasMenu_; }
    QMenu* RefreshMenu() const { return refreshMenu_; }
    // Extras entries with their keys: undo (Ctrl+Z), redo (Ctrl+Shift+Z, Ctrl+Y), quit (Ctrl+Q).
    QAction* UndoAction() const { return undoAction_; }
    QAction* RedoAction() const { return redoAction_; }
    QAction* QuitAction() const { return quitAction_; }
    // Edit mode's keys wherever the focus is in the window: copy, cut, paste, delete.
    const std::vector<QAction*>& EditKeys() const { return editKeys_; }
    TIconButton* FileButton(int i) const { return fileButtons_[i]; }
    TIconButton* ExtrasButton() const { return extras_; }
    // Icon i of the full-window (0 connect, 1 disconnect, 2 leave) or full-screen bar (3 close).
    TIconButton* FullWindowButton(int i) const { return fullWindowButtons_.at(std::size_t(i)); }
    TIconButton* FullScreenButton(int i) const { return fullScreenButtons_.at(std::size_t(i)); }
    bool SecondInitDone() const { return secondInitDone_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildRibbonPanel();
    void BuildFullViewMenus();
    void StartUp();
    void SecondInit();
    void Wire();
    void WireHistory();
    void WireKeys();        // main_form_keys.cpp
    void RetranslateKeys(); // tooltips naming the keys
    void BuildEditActions();
    void Layout();
    // Grows the window (within the screen) so the current sheet shows all its instruments.
    void FitToProject();
    void ShowState(TConnection::TState state);
    void ToggleAlive();
    void PopupBelow(QMenu* menu, QWidget* button);
    // The language to start in without -lang=: the one last chosen in the menu, else the
    // desktop's; empty for the built-in German texts.
    QString StartLanguage() const;
    // Ticks the language entry of the current language.
    void TickLanguage();
    // Sets the application palette the scheme and the desktop ask for, if it is not set yet.
    void ApplyScheme();
    QWidget* NewIconBar(int width, QWidget* parent);

    std::unique_ptr<TTerminal> terminal_;
    QWidget* ribbonPanel_ = nullptr;
    TIconButton* fileButtons_[4] = {};
    TTabBar* pageBar_ = nullptr;
    TColorRect* statusField_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    TMessageLine* messageLine_ = nullptr;
    TColorRect* alive_ = nullptr;
    TIconButton* extras_ = nullptr;
    QMenu* extrasMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    // The display refresh periods, one checkable action each (TInstrumentPasses::kRefreshPeriods).
    QMenu* refreshMenu_ = nullptr;
    std::vector<QAction*> refreshActions_;
    QAction* languageActions_[3] = {};
    QMenu* schemeMenu_ = nullptr;
    QAction* schemeActions_[3] = {}; // TSchemeChoice order
    TSchemeChoice scheme_ = TSchemeChoice::Desktop;
    std::unique_ptr<TDesktopColors> desktop_;
    QAction* aboutAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QAction* quitAction_ = nullptr;
    std::vector<QAction*> editKeys_; // copy, cut, paste, delete: only in edit mode
    TRibbon* ribbon_ = nullptr;
    QWidget* pageArea_ = nullptr;
    TRunSheet* run_ = nullptr;
    TEditState* editState_ = nullptr; // the run page's
    TInterfaceSheet* interface_ = nullptr;
    TTerminalSheet* terminalPage_ = nullptr;
    TConsoleSheet* console_ = nullptr;
    QWidget* panelProperties_ = nullptr;
    std::unique_ptr<TPropertyEditor> editor_; // shows its form in panelProperties_
    QWidget* panelChannelArea_ = nullptr;
    TChannelTable* channelTable_ = nullptr;
    QWidget* fullWindowMenu_ = nullptr;
    QWidget* fullScreenMenu_ = nullptr;
    std::vector<TIconButton*> fullWindowButtons_; // connect, disconnect, leave
    std::vector<TIconButton*> fullScreenButtons_; // connect, disconnect, leave, close
    std::vector<std::pair<TIconButton*, const char*>> viewBarHints_;
    TConnection* connection_ = nullptr;
    TProjectFiles* projectFiles_ = nullptr;
    std::unique_ptr<TLanguage> language_;
    std::unique_ptr<TSheetSelect> sheetSelect_;
    std::unique_ptr<TViewMode> viewMode_;
    TFormAbout* about_ = nullptr;
    int statusLabelTop_ = 0;
    bool aliveWhite_ = true;
    bool secondInitDone_ = false;
    // Until the first project is shown, unless the user's last window size was restored.
    bool fitToProject_ = true;
    bool shownOnce_ = false;
    bool askOnClose_ = true;
    std::unique_ptr<QSettings> userSettings_;
    TEnvironment environment_;
};
