// Names, formulas and received texts that look like markup are shown as the characters they are.
// Rendered as rich text, an <img> would make the program read the file it names: a named pipe
// here, so a label that still renders markup hangs this test instead of passing it.
#include "project_fixture.h"

#include "app/sheet_select.h"
#include "panel/passes.h"
#include "panel/run_sheet.h"
#include "panel/sheet.h"
#include "protocol/terminal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <sys/stat.h>

namespace {

constexpr const char* kSections[] = {
    "PXTIMECHART", "PXLED",      "PXREMOTELABEL", "PXBEEP",        "PXANALOGDISP", "PXXYCHART",
    "PXCLOCK",     "PXMultiLED", "PXSTRINGSEND",  "PXNUMERICOUT",  "PXFILEREC",    "PXBUTTON",
    "PXINOUT",     "PXBLINKLED", "PXBarGraph",    "PXNUMERICDISP", "PXSWITCH",     "PXPICTURE",
};

// Every label and tooltip of every widget of the window: no label may take markup, and no
// tooltip may carry it unescaped.
void ExpectNothingRendersMarkup(const QWidget& root) {
    std::vector<const QWidget*> all{&root};
    for (const QWidget* w : root.findChildren<QWidget*>())
        all.push_back(w);
    int labels = 0;
    for (const QWidget* w : all) {
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            ++labels;
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
        }
        const QString tip = w->toolTip();
        EXPECT_FALSE(tip.contains("<img") || tip.contains("<b>")) << tip.toStdString();
    }
    EXPECT_GT(labels, 50) << "the walk reached the instruments' labels";
}

TEST_F(ProjectTest, MarkupInNamesFormulasAndReceivedTextsIsShownAsPlainText) {
    const QString fifo = Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString markup = QString("<b>M</b><img src=\\\"%1\\\">").arg(fifo);
    QByteArray project = QString("PXSHEET\nname \"%1\"\n").arg(markup).toUtf8();
    int y = 0;
    for (const char* section : kSections) {
        project += QString("%1\ndenom \"%2\"\nsource \"#25\"\nposition x=10 y=%3\n")
                       .arg(section, markup)
                       .arg(y)
                       .toUtf8();
        y += 60;
    }
    // A formula that does not compile: its fault text (the tooltip) quotes it.
    project += QString("PXNUMERICDISP\ndenom \"f\"\nsource \"#1+<img src=\\\"%1\\\">\"\nposition x=400 y=0\n")
                   .arg(fifo)
                   .toUtf8();
    Write(Path("markup.pnlx"), project);
    // Kinds without a "source" key skip that line; the names are what counts here.
    OpenFile(Path("markup.pnlx"));
    TRunSheet* run = form->RunPage();

    form->PageBar()->SetIndex(TSheetSelect::kRun);
    bool forwarded = false;
    const QString text = QString("#25S<img src=\"%1\"><b>x</b>;").arg(fifo);
    form->Terminal().ManualReceive(text.toStdString(), forwarded);
    form->Terminal().ManualReceive(QString("#0S<img src=\"%1\">;").arg(fifo).toStdString(), forwarded);
    run->Passes().Refresh();
    // Draw everything now: a label rendering markup would block on the pipe here.
    for (int page :
         {TSheetSelect::kRun, TSheetSelect::kEdit, TSheetSelect::kConsole, TSheetSelect::kTerminal}) {
        form->PageBar()->SetIndex(page);
        QApplication::processEvents();
        (void)form->grab();
    }
    // The received text and the names are there, as typed.
    bool shown = false;
    for (const QLabel* l : run->findChildren<QLabel*>())
        shown = shown || l->text().contains("<b>x</b>");
    EXPECT_TRUE(shown);
    ExpectNothingRendersMarkup(*form);
}

} // namespace
