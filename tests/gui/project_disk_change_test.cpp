// Saving over a project file that changed on disk since this window read or wrote it (another
// program, a second instance saving the same project): the save asks before the other version
// is overwritten.
#include "project_fixture.h"

#include "codec/atomic_file.h"

#include <QApplication>

namespace {

using TAnswer = TFileHandling::TAnswer;

class DiskChangeTest : public ProjectTest {
protected:
    std::string ChangedQuestion() const {
        return Files().Text("ufilehandling.sfilemsgchangedondisk").toStdString();
    }
};

} // namespace

TEST_F(DiskChangeTest, SaveAsksBeforeOverwritingAnotherWritersVersion) {
    const QString path = Path("Anlage.pnlx");
    SaveAsFile(path);
    const QByteArray mine = Read(path);
    ASSERT_FALSE(mine.isEmpty());
    // Saving again what this window wrote asks nothing.
    ASSERT_TRUE(Files().Save());
    EXPECT_TRUE(questions.empty());

    // Two ways the file changes behind the window: a second instance saves (a new file renamed
    // over it), an editor writes in place.
    const struct {
        const char* what;
        bool inPlace;
    } writers[] = {{"second instance", false}, {"editor in place", true}};
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        const QByteArray theirs = mine + "PXSHEET\nname \"" + w.what + "\"\n";
        if (w.inPlace)
            Write(path, theirs);
        else
            ASSERT_TRUE(ReplaceFileContents(path.toStdString(), theirs.toStdString()));
        questions.clear();

        // Keeping their version: nothing written, the save reports failure without an error box.
        answer = TAnswer::Cancel;
        EXPECT_FALSE(Files().Save());
        EXPECT_EQ(questions, std::vector<std::string>{ChangedQuestion()});
        EXPECT_EQ(Read(path), theirs);
        EXPECT_TRUE(messages.empty());
        // Asked again at the next save, and overwritten when confirmed; after that this
        // window's version is the known one again.
        answer = TAnswer::Save;
        EXPECT_TRUE(Files().Save());
        EXPECT_EQ(questions.size(), 2u);
        EXPECT_EQ(Read(path), mine);
        EXPECT_TRUE(Files().Save());
        EXPECT_EQ(questions.size(), 2u);
    }
}

TEST_F(DiskChangeTest, OpenedFileChangedOrRemovedBehindTheWindow) {
    const QString path = Path("Tank.pnlx");
    SaveAsFile(path);
    const QByteArray saved = Read(path);
    Files().New();
    OpenFile(path);
    ASSERT_TRUE(messages.empty());
    // Unchanged since opening: no question.
    EXPECT_TRUE(Files().Save());
    EXPECT_TRUE(questions.empty());

    Write(path, saved + "PXSHEET\nname \"Neu\"\n");
    answer = TAnswer::Cancel;
    EXPECT_FALSE(Files().Save());
    EXPECT_EQ(questions.size(), 1u);

    // A file that is gone loses nothing: written without a question.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(Files().Save());
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(Read(path), saved);

    // Another file chosen with Save as is not compared with the opened one.
    const QString other = Path("Kopie.pnlx");
    Write(other, "PXSHEET\nname \"fremd\"\n");
    SaveAsFile(other);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(Read(other), saved);
}
