// The entry being written is kept as a draft: typed text survives a kill, Esc and a restart, a
// save clears it, and each book gets back only its own.

#include "book_shelf.h"
#include "diary_store.h"
#include "entry_draft.h"
#include "entry_drafts.h"
#include "program_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace wendlow;
using namespace wendlow::test;

namespace {

const Text kBook = gbk("开心假期");

void press(ProgramFixture& f, const char* caption) {
    auto* button = f.main().findChild<QToolButton*>(QString::fromUtf8(caption));
    QVERIFY2(button, caption);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types a title and two lines of content as a user does.
void typeEntry(ProgramFixture& f, const QString& title, const QString& content) {
    retype(f.main().titleEdit(), title);
    f.main().contentEdit()->setFocus();
    typeText(f.main().contentEdit(), content);
}

std::optional<DiaryEntry> storedDraft(ProgramFixture& f, const Text& book = kBook) {
    return EntryDrafts(f.context()).draftFor(book);
}

QLabel* note(ProgramFixture& f) {
    return f.main().findChild<QLabel*>(QStringLiteral("标签_恢复提示"));
}

} // namespace

class TestEntryDraft : public QObject {
    Q_OBJECT

  private slots:
    void typedTextSurvivesAKill();
    void escKeepsItAtOnce();
    void whatClearsTheDraft_data();
    void whatClearsTheDraft();
    void eachBookGetsItsOwnBack();
    void aRenamedBookKeepsItsDraft();
    void anOpenedEntryIsStillReplacedAfterARestart();
    void closingWhenTheDraftCannotBeWritten_data();
    void closingWhenTheDraftCannotBeWritten();
};

// Written within a moment of typing, with no save and no orderly end; the next start puts it
// back and says so in a note that goes by itself.
void TestEntryDraft::typedTextSurvivesAKill() {
    QTemporaryDir dir;
    DiaryEntry typed;
    {
        ProgramFixture f(dir.path());
        QVERIFY(f.start({.welcomeHidden = true}));
        QVERIFY(!note(f));
        typeEntry(f, QStringLiteral("没保存的"), QStringLiteral("第一行\n第二行"));
        f.main().moodCombo()->setEditText(QStringLiteral("有点困"));
        typed = f.main().entry();
        QTRY_COMPARE(storedDraft(f), std::optional(typed));
        QVERIFY(f.boxes.shown.empty());
    } // gone without closing its window, as when killed

    ProgramFixture f(dir.path());
    QVERIFY(f.start({.welcomeHidden = true}));
    QCOMPARE(f.main().entry(), typed);
    QVERIFY(note(f) && note(f)->isVisible());
    QVERIFY(f.boxes.shown.empty()); // no box to answer
    QTRY_VERIFY_WITH_TIMEOUT(!note(f)->isVisible(), EntryDraft::kNoteMs + 5000);
    // Put back, it is still kept.
    QCOMPARE(storedDraft(f), std::optional(typed));
}

void TestEntryDraft::escKeepsItAtOnce() {
    QTemporaryDir dir;
    DiaryEntry typed;
    {
        ProgramFixture f(dir.path());
        QVERIFY(f.start({.welcomeHidden = true}));
        typeEntry(f, QStringLiteral("马上关"), QStringLiteral("按了Esc"));
        typed = f.main().entry();
        QTest::keyClick(f.main().titleEdit(), Qt::Key_Escape);
        QTRY_VERIFY(!f.main().isVisible());
        // No question, and already written, before any timer could have run.
        QVERIFY(f.boxes.shown.empty());
        QCOMPARE(storedDraft(f), std::optional(typed));
    }
    ProgramFixture f(dir.path());
    QVERIFY(f.start({.welcomeHidden = true}));
    QCOMPARE(f.main().entry(), typed);
}

void TestEntryDraft::whatClearsTheDraft_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("kept");
    QTest::newRow("保存文件") << QStringLiteral("save") << false;
    QTest::newRow("新建文件, saved") << QStringLiteral("new") << false;
    QTest::newRow("content and title erased") << QStringLiteral("erase") << false;
    QTest::newRow("保存文件 that fails") << QStringLiteral("failed save") << true;
    QTest::newRow("新建文件, cancelled") << QStringLiteral("new, cancel") << true;
}

void TestEntryDraft::whatClearsTheDraft() {
    QFETCH(QString, action);
    QFETCH(bool, kept);

    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    typeEntry(f, QStringLiteral("一篇"), QStringLiteral("内容"));
    const DiaryEntry typed = f.main().entry();
    QTRY_COMPARE(storedDraft(f), std::optional(typed));
    // The draft as a kill would leave it while the last box is up.
    std::optional<std::optional<DiaryEntry>> draftWhileTold;
    f.boxes.whileShown = [&](const Text&) { draftWhileTold = storedDraft(f); };

    if (action == QLatin1String("save")) {
        press(f, "保存文件");
    } else if (action == QLatin1String("new")) {
        press(f, "新建文件");
    } else if (action == QLatin1String("erase")) {
        f.main().titleEdit()->clear();
        f.main().contentEdit()->clear();
    } else if (action == QLatin1String("failed save")) {
        QVERIFY(QDir(f.path(toUnicode(kBook))).removeRecursively());
        press(f, "保存文件");
    } else {
        f.boxes.answers = {MessageBoxes::AnsweredCancel};
        press(f, "新建文件");
    }
    // Whatever the timer would do next is done.
    QTest::qWait(EntryDraft::kDelayMs + 300);
    QCOMPARE(storedDraft(f), kept ? std::optional(typed) : std::nullopt);
    // A stored entry's draft is gone before the pupil is told it was saved.
    if (!kept && draftWhileTold) {
        QCOMPARE(*draftWhileTold, std::nullopt);
    }
}

// The draft belongs to the book it was written in: it waits while another book is current, and
// comes back when its own book is opened into an editor that holds nothing typed.
void TestEntryDraft::eachBookGetsItsOwnBack() {
    ProgramFixture f;
    QVERIFY(
        f.start({.welcomeHidden = true, .books = {{gbk("秘密"), gbk("小红"), Text(), 3, Text()}}}));
    QVERIFY(f.fillBook(gbk("秘密"), {}));
    const DiaryEntry secret{gbk("秘密的"), gbk("2010年2月1日"), gbk("开心"), gbk("晴"),
                            gbk("只写在秘密里")};
    QVERIFY(EntryDrafts(f.context()).keep(gbk("秘密"), secret));

    // Opened while the editor holds typed text: that text stays, the draft waits.
    typeEntry(f, QStringLiteral("正在写"), QStringLiteral("别的"));
    const DiaryEntry typing = f.main().entry();
    f.app().openBook(1);
    QCOMPARE(f.main().entry().title, typing.title);
    QCOMPARE(f.main().entry().content, typing.content);

    // Saved, the editor is empty; opened again, the draft comes back.
    press(f, "保存文件");
    f.app().openBook(0);
    QCOMPARE(f.main().entry().content, Text());
    f.app().openBook(1);
    QCOMPARE(f.main().entry(), secret);
    QVERIFY(note(f) && note(f)->isVisible());
}

void TestEntryDraft::aRenamedBookKeepsItsDraft() {
    QTemporaryDir dir;
    DiaryEntry typed;
    {
        ProgramFixture f(dir.path());
        QVERIFY(f.start({.welcomeHidden = true}));
        typeEntry(f, QStringLiteral("改名前写的"), QStringLiteral("内容"));
        typed = f.main().entry();
        BookRecord renamed = *BookRegistry(f.context()).readBook(0);
        renamed.name = gbk("新名字");
        QCOMPARE(BookShelf(f.context()).updateBook(0, kBook, renamed), BookShelf::Outcome::Done);
        f.book().reload();
        // Written after the rename: under the new name.
        typeText(f.main().contentEdit(), QStringLiteral("，接着写"));
        typed = f.main().entry();
        QTRY_COMPARE(storedDraft(f, gbk("新名字")), std::optional(typed));
        QVERIFY(!storedDraft(f, kBook));
    }
    ProgramFixture f(dir.path());
    QVERIFY(f.start({.welcomeHidden = true}));
    QCOMPARE(f.state().bookName(), gbk("新名字"));
    QCOMPARE(f.main().entry(), typed);
}

// An entry opened from the list and changed, then the program killed: the next start puts it back
// as that entry, so "保存文件" still offers to replace it instead of only adding a copy.
void TestEntryDraft::anOpenedEntryIsStillReplacedAfterARestart() {
    QTemporaryDir dir;
    RecordKey second;
    DiaryEntry changed;
    {
        ProgramFixture f(dir.path());
        QVERIFY(f.start({.welcomeHidden = true, .entries = {"第一篇", "第二篇"}}));
        DiaryStore store(f.context());
        const std::optional<EntryListing> listing = store.listEntries(kBook);
        QVERIFY(listing && listing->keys.size() == 2);
        second = listing->keys[1];
        const KeyedEntry opened = store.readEntry(kBook, second);
        QCOMPARE(opened.outcome, EntryOutcome::Done);
        f.main().setOpenedEntry(opened.entry, OpenedEntry{kBook, second});
        typeText(f.main().contentEdit(), QStringLiteral("，后来又想起一件事"));
        changed = f.main().entry();
        QTRY_COMPARE(EntryDrafts(f.context()).find(kBook),
                     std::optional(EntryDrafts::Draft{changed, second}));
    } // killed

    ProgramFixture f(dir.path());
    QVERIFY(f.start({.welcomeHidden = true}));
    QCOMPARE(f.main().entry(), changed);
    QVERIFY(f.main().openedEntry() && f.main().openedEntry()->key == second);
    f.boxes.answers = {MessageBoxes::AnsweredYes};
    press(f, "保存文件");
    QCOMPARE(f.boxes.buttonsShown.front(), MessageBoxes::YesNoCancel);
    DiaryStore store(f.context());
    QCOMPARE(store.countEntries(kBook), 2);
    QCOMPARE(store.readEntry(kBook, second).entry, changed);
    QVERIFY(!storedDraft(f));
}

QTEST_MAIN(TestEntryDraft)
// A draft that cannot be written (here the draft file's place is taken by a folder, as a full
// disk refuses it) is said before the window closes, and the pupil may stay.
void TestEntryDraft::closingWhenTheDraftCannotBeWritten_data() {
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("nothing typed: no question") << false << 0 << true;
    QTest::newRow("typed, stays") << true << int(MessageBoxes::AnsweredCancel) << false;
    QTest::newRow("typed, closes anyway") << true << int(MessageBoxes::AnsweredOk) << true;
}

void TestEntryDraft::closingWhenTheDraftCannotBeWritten() {
    QFETCH(bool, typed);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    ProgramFixture f;
    QVERIFY(f.start({.welcomeHidden = true}));
    const QString draftFile = f.path(QStringLiteral("DATEINI/Draft.dat"));
    QFile::remove(draftFile);
    QVERIFY(QDir().mkpath(draftFile));
    if (typed) {
        typeEntry(f, QStringLiteral("写不下"), QStringLiteral("磁盘满了"));
    }
    const DiaryEntry onScreen = f.main().entry();
    f.boxes.answers = {answer};

    QTest::keyClick(f.main().titleEdit(), Qt::Key_Escape);

    QCOMPARE(f.boxes.shown.size(), size_t(typed ? 1 : 0));
    if (typed) {
        QVERIFY(toUnicode(f.boxes.shown.front())
                    .startsWith(QStringLiteral("刚写的日记没办法保存成草稿")));
    }
    if (closed) {
        QTRY_VERIFY(!f.main().isVisible());
    } else {
        QTest::qWait(50);
        QVERIFY(f.main().isVisible());
        QCOMPARE(f.main().entry(), onScreen);
        // Still writable in place: saving it is what the pupil does next.
        QVERIFY(QDir(draftFile).removeRecursively());
        press(f, "保存文件");
        QCOMPARE(f.storedTitles(kBook), QStringList{QStringLiteral("写不下")});
    }
}

#include "tst_entry_draft.moc"
