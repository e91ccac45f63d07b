// Recordings in the main window: undoing an edit or opening the project again starts a new
// recorder file and keeps the earlier one beside it; a recorder that cannot write its file is
// marked and says which file and why on the status line and in the console.
#include "project_fixture.h"

#include "app/connection.h"
#include "app/console_page.h"
#include "app/message_line.h"
#include "app/sheet_select.h"
#include "instruments/file_recorder/file_recorder.h"
#include "instruments/numeric_display/numeric_display.h"
#include "instruments/time_chart/time_chart.h"
#include "instruments/xy_chart/xy_chart.h"
#include "panel/colors.h"
#include "panel/plain_text.h"
#include "panel/sheet.h"

#include <QAction>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <cerrno>
#include <system_error>

namespace {

class RecordingsTest : public ProjectTest {
protected:
    // Opens a project holding one recorder of channel 5 that writes file.
    void OpenRecorderProject(const QByteArray& file) {
        Write(Path("rec.pnlx"), "PXSHEET\nname \"s\"\nPXFILEREC\nsource \"#5\"\nfile \"" + file + "\"\n");
        OpenFile(Path("rec.pnlx"));
    }
    // The n-th instrument of class T on the sheet shown (0 is the first).
    template <class T> T* Find(int n = 0) const {
        for (TPXElement* e : form->RunPage()->CurrentSheet()->Instruments())
            if (auto* t = dynamic_cast<T*>(e); t && n-- == 0)
                return t;
        return nullptr;
    }
    TPXFileRec* Recorder() const { return Find<TPXFileRec>(); }
    void ConnectInRunMode() {
        form->PageBar()->SetIndex(TSheetSelect::kRun);
        ASSERT_TRUE(form->Connection()->Connect());
    }
    void Send(int value) {
        bool forwarded = false;
        form->Terminal().ManualReceive("#5F" + std::to_string(value) + ";", forwarded);
    }
    // One connection that records value.
    void Record(int value) {
        ConnectInRunMode();
        Send(value);
        form->Connection()->Disconnect();
    }
    // A recorder file's lines without the date and time headers.
    QStringList Rows(const QString& name) const {
        QStringList rows;
        for (const QString& line : QString::fromUtf8(Read(Path(name))).split('\n', Qt::SkipEmptyParts))
            if (!line.startsWith("--- "))
                rows << line;
        return rows;
    }
    // The files kept beside rec.csv, in name order.
    QStringList Kept() const { return QDir(dir.path()).entryList({"rec.*.csv"}, QDir::Files, QDir::Name); }
    QString Message() const {
        return form->MessageLine()->isVisible() ? form->MessageLine()->text() : QString();
    }
    // The console's lines that hold text.
    int ConsoleLinesWith(const QString& text) const {
        return int(form->ConsoleSheet()->Memo()->toPlainText().split('\n').filter(text).size());
    }
};

} // namespace

TEST_F(RecordingsTest, UndoAndReopenStartANewFileAndKeepTheEarlierOnes) {
    OpenRecorderProject("rec.csv");
    Record(1);
    EXPECT_EQ(Rows("rec.csv"), QStringList{"1 1"});
    EXPECT_TRUE(Kept().isEmpty());

    // Undoing an edit reads the project back, so the recorder starts a new file.
    form->PageBar()->SetIndex(TSheetSelect::kEdit);
    std::string name = "Renamed";
    Recorder()->SetName(name);
    form->ProjectFiles()->History().Capture(); // as the property editor's edit does
    form->UndoAction()->trigger();
    ASSERT_EQ(Recorder()->Denom(), "Rekorder");
    Record(2);
    // So does opening the project again.
    OpenRecorderProject("rec.csv");
    Record(3);

    EXPECT_EQ(Rows("rec.csv"), QStringList{"1 3"}) << "the new file starts at row 1";
    const QStringList kept = Kept();
    ASSERT_EQ(kept.size(), 2);
    const QRegularExpression sorted(R"(^rec\.\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d(_\d\d)?\.csv$)");
    for (const QString& k : kept)
        EXPECT_TRUE(sorted.match(k).hasMatch()) << k.toStdString();
    EXPECT_EQ(Rows(kept[0]), QStringList{"1 1"}) << "the oldest recording sorts first";
    EXPECT_EQ(Rows(kept[1]), QStringList{"1 2"});
    // Each time the status line said where the earlier file went, and the console kept a line.
    EXPECT_TRUE(Message().contains(kept[1])) << Message().toStdString();
    EXPECT_TRUE(Message().contains(QFileInfo(Path("rec.csv")).canonicalFilePath()))
        << Message().toStdString();
    EXPECT_EQ(ConsoleLinesWith(kept[0]), 1);
    EXPECT_EQ(ConsoleLinesWith(kept[1]), 1);
}

TEST_F(RecordingsTest, ARecorderThatCannotWriteIsMarkedAndSaysWhichFileAndWhy) {
    // A folder in the name that is a regular file: no write gets past it, not even root's.
    Write(Path("blocker"), "x");
    OpenRecorderProject("blocker/rec.csv");
    TPXFileRec* r = Recorder();
    ASSERT_TRUE(r->hideInRun);
    ConnectInRunMode();
    const QString fault = r->Fault();
    EXPECT_TRUE(fault.contains(QFileInfo(Path("blocker")).canonicalFilePath() + "/rec.csv"))
        << fault.toStdString();
    EXPECT_TRUE(fault.contains(QString::fromStdString(std::system_category().message(ENOTDIR))))
        << fault.toStdString();
    EXPECT_EQ(r->PenColor(), px_color::kCompileInvalid);
    EXPECT_EQ(r->toolTip(), PlainTip(fault));
    EXPECT_TRUE(r->isVisible()) << "hidden in run mode, it shows its mark";
    EXPECT_EQ(Message(), fault);
    EXPECT_EQ(ConsoleLinesWith(fault), 1);
    Send(1);
    form->Connection()->Disconnect();

    // Mended in edit mode: the next connection records, and the mark and the words go.
    form->PageBar()->SetIndex(TSheetSelect::kEdit);
    std::string file = "rec.csv";
    r->SetFile(file);
    ConnectInRunMode();
    EXPECT_EQ(r->Fault(), "");
    EXPECT_EQ(r->toolTip(), "");
    EXPECT_NE(r->PenColor(), px_color::kCompileInvalid);
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(Message(), "");
    Send(2);
    form->Connection()->Disconnect();
    EXPECT_EQ(Rows("rec.csv"), QStringList{"1 2"});
}

TEST_F(RecordingsTest, UndoKeepsWhatTheInstrumentsTheEditDidNotTouchShow) {
    Write(Path("p.pnlx"), "PXSHEET\nname \"s\"\n"
                          "PXNUMERICDISP\ndenom \"a\"\nsource \"#5\"\n"
                          "PXNUMERICDISP\ndenom \"b\"\nsource \"#5\"\nposition x=0 y=100\n"
                          "PXTIMECHART\ncurveQty 1\nsource1 \"#5\"\nposition x=200 y=0\n"
                          "PXXYCHART\nsourceX \"#5\"\ncurveQty 1\nsourceY1 \"#5\"\nposition x=200 y=300\n");
    OpenFile(Path("p.pnlx"));
    ConnectInRunMode();
    Send(7);
    form->Connection()->Disconnect();
    // What the charts collected: a sample 1.5 s into the connection, and the time reached.
    Find<TPXTimeChart>()->Sample(1500);
    Find<TPXTimeChart>()->SamplingTimer().SetStoppedElapsed(1500);

    form->PageBar()->SetIndex(TSheetSelect::kEdit);
    std::string name = "renamed";
    Find<TPXNumericDisp>(1)->SetName(name);
    form->ProjectFiles()->History().Capture();
    form->UndoAction()->trigger();

    TPXNumericDisp* untouched = Find<TPXNumericDisp>(0);
    TPXNumericDisp* edited = Find<TPXNumericDisp>(1);
    ASSERT_TRUE(untouched && edited);
    ASSERT_EQ(edited->Denom(), "b") << "undone";
    EXPECT_EQ(untouched->binding.currentValue, 7);
    EXPECT_TRUE(untouched->ValueLabel()->text().startsWith("7"))
        << untouched->ValueLabel()->text().toStdString();
    EXPECT_EQ(edited->binding.currentValue, 0) << "the edited instrument starts afresh";
    ASSERT_EQ(Find<TPXTimeChart>()->Graph(1)->data()->size(), 1);
    EXPECT_EQ(Find<TPXTimeChart>()->Graph(1)->data()->constBegin()->key, 1.5);
    EXPECT_EQ(Find<TPXTimeChart>()->Graph(1)->data()->constBegin()->value, 7);
    EXPECT_EQ(Find<TPXXYChart>()->XYCurve(1)->data()->size(), 1) << "the point #5 made while connected";
    // The next connection goes on from the time reached, not from 0.
    EXPECT_GT(Find<TPXTimeChart>()->Elapsed(), 0);
    EXPECT_EQ(Find<TPXTimeChart>()->SamplingTimer().StoppedElapsed(), 1500);
}
