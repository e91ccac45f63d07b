#pragma once
// The file commands New, Open, Save and Save as, the project's window and application titles,
// and opening the project named on the command line.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QFileDialog;
class QLabel;
class QWidget;
class TFileLoad;
struct TImageRefusal;
struct TLoadReport;
class TProjectHistory;
struct TProjectContext;

// The File menu's commands and the titles; reading and writing the file itself is TFileLoad.
class TFileHandling : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxTitleBase = 32;
    static constexpr const char* kProduct = "Panelyx";
    static constexpr uint32_t kBusyColor = 0xD2EAEC;

    // What the commands act on besides the project: the main window and its commands.
    struct THost {
        QWidget* window = nullptr; // titles, dialogs, messages and the busy panel
        std::function<void()> disconnect;
        std::function<void(int)> setPage; // the ribbon page bar's index (0 run, 1 edit)
        std::function<void()> clearEditMarks;
        std::function<void()> clearPropertyEditor;
        // A project was read in (opened, or restored by undo): pages showing ports refresh.
        std::function<void()> projectLoaded;
    };

    // Chooses a project file: returns the chosen path, or an empty text when cancelled. The
    // default runs the open or save dialog; tests install their own.
    using TChooser = std::function<QString(bool save)>;
    // Shows a message with one OK button.
    using TMessenger = std::function<void(const QString& text)>;
    // The question before a modified project is closed.
    enum class TAnswer { Save, Discard, Cancel };
    using TAsker = std::function<TAnswer(const QString& text)>;

    TFileHandling(TFileLoad& fileLoad, const TProjectContext& context, THost host, QObject* parent = nullptr);
    ~TFileHandling() override;

    // ---- the four commands ----
    // New and Open ask first whether a modified project is to be saved (CloseProject).
    void New();
    void Open();
    // True when the project was written.
    bool Save();
    bool SaveAs();

    // Before the project is closed (New, Open, closing the window): when it is modified, asks
    // whether to save it, discard the changes or cancel. True when the caller may go on: the
    // project was unmodified, saved, or its changes were discarded.
    bool CloseProject();
    // The modified flag and the undo history; without one a project never counts as modified.
    void SetHistory(TProjectHistory* history);
    TProjectHistory* History() const { return history_; }
    // Replaces the shown project with the one in text, keeping file name and page; shows sheet.
    void RestoreText(const std::string& text, int sheet);

    // The project named on the command line (a name ending in ".pnlx"): relative names are
    // taken from currentDir. Runs New, loads, shows edit mode with the first sheet and titles.
    void OpenFromCommandLine(const std::string& name, const std::string& currentDir);

    // Re-reads the dialog titles and rebuilds the window title.
    void LanguageChanged();
    void WindowTitleWithFile();
    void WindowTitleWithoutFile();
    // The title with the file, or without one when the project has no file name.
    void Retitle();
    // The task-bar text: the title base and " - Panelyx", or "Panelyx".
    const QString& ApplicationTitle() const { return appTitle_; }

    // Names relative to the project directory and back (picture and record files).
    std::string MakeRelative(std::string_view name) const;
    std::string MakeAbsolute(std::string_view name) const;

    TFileLoad& FileLoad() const { return fileLoad_; }
    QLabel* BusyPanel() const { return busy_; }
    void SetChooser(TChooser chooser) { chooser_ = std::move(chooser); }
    void SetMessenger(TMessenger messenger) { messenger_ = std::move(messenger); }
    void SetAsker(TAsker asker) { asker_ = std::move(asker); }

    // The text of key ("ufilehandling.*") in the current language.
    QString Text(std::string_view key) const;

private:
    // The project is emptied: the steps of New after its question, up to the free first sheet.
    void ClearProject();
    // New without the question (Open and the command line ask before, or need not).
    void NewProject();
    TAnswer Ask(const QString& text);
    // "*" before a modified project's title.
    QString ModifiedMark() const;
    QString RunDialog(bool save);
    void ShowMessage(const QString& text);
    // Loads the file name's project behind the busy panel (errorText if it cannot be read),
    // then shows it in edit mode with the first sheet and titles the window with the file.
    void LoadAndShow(const QString& errorText);
    // Saves to the file name; shows the save error on failure. When the file was changed on
    // disk since this window loaded or saved it (another program, a second instance), asks
    // before overwriting; false when the answer keeps the file.
    bool SaveShown();
    // Remembers the file as this window last read or wrote it (none: forget).
    void StampFile(bool known);
    // The message after a load that skipped lines: how many, and the first line numbers.
    QString SkippedText(const TLoadReport& report) const;
    // The message after a load that refused pictures: why, for the first ones, and how many more.
    QString RefusedText(const std::vector<TImageRefusal>& refused, std::size_t total) const;
    void ShowBusy(bool on);

    TFileLoad& fileLoad_;
    const TProjectContext& context_;
    THost host_;
    TChooser chooser_;
    TMessenger messenger_;
    TAsker asker_;
    TProjectHistory* history_ = nullptr;
    QString initialDir_;
    QPointer<QFileDialog> openDialog_;
    QPointer<QFileDialog> saveDialog_;
    QLabel* busy_ = nullptr;
    QString appTitle_ = kProduct;
    // The file as last loaded or saved here: its path, device, inode, size and change time.
    struct TStamp {
        std::string path;
        unsigned long long device = 0, inode = 0;
        long long size = 0, seconds = 0, nanoseconds = 0;
        bool operator==(const TStamp&) const = default;
    };
    static std::optional<TStamp> StampOf(const std::string& path);
    std::optional<TStamp> stamp_;
};
