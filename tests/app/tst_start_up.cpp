#include "accessible_names.h"
#include "book_registry.h"
#include "book_shelf.h"
#include "diary_store.h"
#include "program_fixture.h"
#include "wendlow_version.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

using namespace wendlow;
using namespace wendlow::test;

namespace {

const QDateTime kStart(QDate(2010, 2, 14), QTime(9, 5, 7));

Text banben(ProgramFixture& fx) {
    return fx.storedSetting("Inf.ini", "banben");
}

QLineEdit* edit(ProgramFixture& fx, const char* name) {
    return fx.main().findChild<QLineEdit*>(QString::fromUtf8(name));
}

QComboBox* combo(ProgramFixture& fx, const char* name) {
    return fx.main().findChild<QComboBox*>(QString::fromUtf8(name));
}

QPlainTextEdit* content(ProgramFixture& fx) {
    return fx.main().findChild<QPlainTextEdit*>(QStringLiteral("Text_内容"));
}

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT

  private slots:
    void firstStartInAnEmptyDirectory();
    void zeroHolidayDaysShowAsOne();
    void versionIsRewrittenAtEveryRun_data();
    void versionIsRewrittenAtEveryRun();
    void rerunKeepsTheEntryAndResetsTheRest();
    void startsOnTheBookUsedLast_data();
    void startsOnTheBookUsedLast();
    void damagedRegistryIsKeptAside();
    void damagedBookIsReportedAndNeverWritten_data();
    void damagedBookIsReportedAndNeverWritten();
    void unwritableDirectoryStopsTheStart_data();
    void unwritableDirectoryStopsTheStart();
    void namedControlsAreDescribed();
    void closingTheMainWindowEndsTheProgram_data();
    void closingTheMainWindowEndsTheProgram();
};

void TestStartUp::firstStartInAnEmptyDirectory() {
    ProgramFixture fx;
    QVERIFY(fx.start({.now = kStart}));

    QVERIFY(fx.boxes.shown.empty());
    QVERIFY(fx.fatal.calls.empty());
    QVERIFY(QFileInfo(fx.path(QStringLiteral("DATEINI/Inf.edb"))).isFile());
    QVERIFY(QFileInfo(fx.path(QStringLiteral("DATEINI/Inf.ini"))).isFile());
    QVERIFY(QFileInfo(fx.path(QStringLiteral("开心假期/Diary.edb"))).isFile());
    QCOMPARE(banben(fx), Text(WENDLOW_VERSION));
    QCOMPARE(BookRegistry(fx.context()).readBook(0), std::optional<BookRecord>(defaultBook()));

    QCOMPARE(fx.main().windowTitle(),
             QStringLiteral("WendlowV" WENDLOW_VERSION "  小小主人 的 开心假期  7天假期"));
    QVERIFY(fx.main().isVisible());
    QCOMPARE(edit(fx, "Text_日期")->text(), toUnicode(formatDateTime(kStart)));
    QCOMPARE(edit(fx, "Text_日期")->text(), QStringLiteral("2010年2月14日9时5分7秒"));
    QCOMPARE(edit(fx, "Text_标题")->text(), QStringLiteral("我的一天"));
    QCOMPARE(content(fx)->toPlainText(), QString());
    QCOMPARE(combo(fx, "组合Text_心情")->currentText(), QStringLiteral("开心"));
    QCOMPARE(combo(fx, "组合Text_天气")->currentText(), QStringLiteral("随人而异"));
    // The lists offer what a holiday brings, the items of the first version first.
    const auto items = [&fx](const char* name) {
        QStringList texts;
        for (int i = 0; i < combo(fx, name)->count(); ++i) {
            texts << combo(fx, name)->itemText(i);
        }
        return texts.join(QLatin1Char(' '));
    };
    QCOMPARE(items("组合Text_心情"),
             QStringLiteral("开心 不错 兴奋 高兴 还可以 难过 生气 有点累 害怕"));
    QCOMPARE(items("组合Text_天气"), QStringLiteral("随人而异 晴朗 多云 阴天 下雨 下雪 刮风"));

    const ProgramState& state = fx.state();
    QCOMPARE(state.bookName(), gbk("开心假期"));
    QCOMPARE(state.ownerName(), gbk("小小主人"));
    QCOMPARE(state.bookNote(), gbk("这个假期我要快乐！"));
    QCOMPARE(state.holidayDays(), 7);
    QCOMPARE(state.bookIndex(), 0);
    QCOMPARE(state.entryCountText(), Text("0"));

    // The past-entries window opens beside the main window, not modally.
    PastEntriesWindow* past = fx.pastEntries();
    QVERIFY(past);
    QVERIFY(past->isVisible());
    QVERIFY(!past->isModal());
    // Beside the main window, as far to the right as the screen lets all of it stand (the frame
    // it is placed with before it shows may be a few pixels wider than the one it gets).
    const QRect outer = fx.main().frameGeometry();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int farthest = std::min(outer.left() + outer.width() + 11,
                                  area.left() + area.width() - past->frameGeometry().width());
    QCOMPARE(past->pos().y(), outer.top());
    QVERIFY(past->pos().x() <= farthest && past->pos().x() >= farthest - 6);
    QVERIFY(area.contains(past->frameGeometry()));
    QCOMPARE(past->model()->rowCount(), 0);
}

void TestStartUp::zeroHolidayDaysShowAsOne() {
    ProgramFixture fx;
    BookRegistry registry(fx.context());
    QCOMPARE(registry.createRegistry().outcome, RegistryCheck::Outcome::Created);
    QCOMPARE(registry.updateBook(0, {gbk("寒假"), gbk("小明"), Text(), 0, Text()}),
             RegistryResult::Ok);

    QVERIFY(fx.start());
    QCOMPARE(fx.main().windowTitle(),
             QStringLiteral("WendlowV" WENDLOW_VERSION "  小明 的 寒假  1天假期"));
    QCOMPARE(fx.state().holidayDays(), 1);

    // Reloading the book brings the 0 back; the set-up turns it into 1 again.
    fx.app().prepareMainWindow();
    QCOMPARE(fx.state().holidayDays(), 1);
    QCOMPARE(fx.main().windowTitle(),
             QStringLiteral("WendlowV" WENDLOW_VERSION "  小明 的 寒假  1天假期"));
    // The registry itself keeps its 0.
    QCOMPARE(registry.readBook(0)->days, 0);
}

void TestStartUp::versionIsRewrittenAtEveryRun_data() {
    QTest::addColumn<Text>("stored");
    QTest::newRow("other version") << Text("2.0");
    QTest::newRow("empty value") << Text();
    QTest::newRow("with a blank") << Text(WENDLOW_VERSION " ");
}

void TestStartUp::versionIsRewrittenAtEveryRun() {
    QFETCH(Text, stored);
    ProgramFixture fx;
    QVERIFY(fx.storeSetting("Inf.ini", "banben", stored));

    QVERIFY(fx.start());
    QCOMPARE(banben(fx), Text(WENDLOW_VERSION));
    QVERIFY(fx.main().windowTitle().startsWith(QStringLiteral("WendlowV" WENDLOW_VERSION "  ")));

    QVERIFY(fx.storeSetting("Inf.ini", "banben", stored));
    fx.app().prepareMainWindow();
    QCOMPARE(banben(fx), Text(WENDLOW_VERSION));
    QVERIFY(fx.main().windowTitle().startsWith(QStringLiteral("WendlowV" WENDLOW_VERSION "  ")));
}

void TestStartUp::rerunKeepsTheEntryAndResetsTheRest() {
    ProgramFixture fx;
    QVERIFY(fx.start({.now = kStart}));
    PastEntriesWindow* past = fx.pastEntries();

    edit(fx, "Text_标题")->setText(QStringLiteral("去公园"));
    edit(fx, "Text_日期")->setText(QStringLiteral("昨天"));
    combo(fx, "组合Text_心情")->setEditText(QStringLiteral("很累"));
    combo(fx, "组合Text_天气")->setCurrentIndex(2);
    content(fx)->setPlainText(QStringLiteral("上午去公园\n下午回家"));

    // Another book becomes current, as opening a book does before it runs the set-up.
    BookRegistry registry(fx.context());
    QCOMPARE(registry.appendBook({gbk("暑假日记"), gbk("小明"), Text(), 30, Text()}),
             RegistryResult::Ok);
    const QDateTime later(QDate(2010, 2, 15), QTime(20, 0));
    fx.clock.set(later);
    fx.app().openBook(1);

    QCOMPARE(edit(fx, "Text_标题")->text(), QStringLiteral("去公园"));
    QCOMPARE(content(fx)->toPlainText(), QStringLiteral("上午去公园\n下午回家"));
    QCOMPARE(edit(fx, "Text_日期")->text(), QStringLiteral("2010年2月15日20时"));
    QCOMPARE(combo(fx, "组合Text_心情")->currentText(), QStringLiteral("开心"));
    QCOMPARE(combo(fx, "组合Text_天气")->currentText(), QStringLiteral("随人而异"));
    QCOMPARE(fx.main().windowTitle(),
             QStringLiteral("WendlowV" WENDLOW_VERSION "  小明 的 暑假日记  30天假期"));
    QCOMPARE(fx.state().bookName(), gbk("暑假日记"));
    // Still the one past-entries window, and no message on the way.
    QCOMPARE(fx.pastEntries(), past);
    QVERIFY(past->isVisible());
    QVERIFY(fx.boxes.shown.empty());
}

// A pupil who wrote in another book finds it again at the next start, not the first book with
// none of their entries.
void TestStartUp::startsOnTheBookUsedLast_data() {
    QTest::addColumn<QString>("lastRun"); // what the pupil did before ending
    QTest::addColumn<Text>("startsOn");
    QTest::newRow("opened 我的寒假") << QStringLiteral("open") << gbk("我的寒假");
    QTest::newRow("opened it, then renamed it") << QStringLiteral("rename") << gbk("快乐寒假");
    // Never opened without its password: the start stays with the book used before it.
    QTest::newRow("opened 秘密, which has a password")
        << QStringLiteral("locked") << gbk("我的寒假");
    QTest::newRow("opened 我的寒假, which got a password since")
        << QStringLiteral("locked since") << defaultBook().name;
    QTest::newRow("a remembered name no book has") << QStringLiteral("gone") << defaultBook().name;
}

void TestStartUp::startsOnTheBookUsedLast() {
    QFETCH(QString, lastRun);
    QFETCH(Text, startsOn);
    QTemporaryDir dir;
    const BookRecord holiday{gbk("我的寒假"), gbk("小明"), Text(), 30, Text()};
    const BookRecord secret{gbk("秘密"), gbk("小明"), Text(), 30, Text("1234")};
    {
        ProgramFixture fx(dir.path());
        QVERIFY(fx.start({.welcomeHidden = true, .books = {holiday, secret}}));
        QVERIFY(fx.fillBook(holiday.name, {"一", "二"}));
        fx.app().openBook(1);
        QCOMPARE(fx.state().bookName(), holiday.name);
        BookRegistry registry(fx.context());
        if (lastRun == QLatin1String("rename")) {
            BookRecord renamed = holiday;
            renamed.name = gbk("快乐寒假");
            QCOMPARE(BookShelf(fx.context()).updateBook(1, holiday.name, renamed),
                     BookShelf::Outcome::Done);
            fx.app().prepareMainWindow();
            QCOMPARE(fx.state().bookName(), renamed.name);
        } else if (lastRun == QLatin1String("locked")) {
            fx.app().openBook(2);
            QCOMPARE(fx.state().bookName(), secret.name);
        } else if (lastRun == QLatin1String("locked since")) {
            BookRecord locked = holiday;
            locked.password = Text("1234");
            QCOMPARE(registry.updateBook(1, locked), RegistryResult::Ok);
        } else if (lastRun == QLatin1String("gone")) {
            QVERIFY(fx.storeSetting("Inf.ini", "LastBook", gbk("没有这本")));
        }
    }
    ProgramFixture fx(dir.path());
    QVERIFY(fx.start());
    QCOMPARE(fx.state().bookName(), startsOn);
    QVERIFY(fx.main().windowTitle().contains(toUnicode(startsOn)));
    QVERIFY(fx.boxes.shown.empty());
}

void TestStartUp::damagedRegistryIsKeptAside() {
    ProgramFixture fx;
    fx.clock.set(kStart);
    const QByteArray garbage("this is no diary registry, just some bytes\n");
    QVERIFY(QDir().mkpath(fx.path(QStringLiteral("DATEINI"))));
    QVERIFY(writeFile(fx.path(QStringLiteral("DATEINI/Inf.edb")), garbage));

    QVERIFY(fx.start());

    const QString kept = fx.path(QStringLiteral("DATEINI/Inf.edb.damaged-20100214-090507"));
    QCOMPARE(readFile(kept), garbage);
    QCOMPARE(fx.boxes.shown.size(), size_t(1));
    QVERIFY2(fx.boxes.shown[0].contains(fromUnicode(QDir::toNativeSeparators(kept))),
             toUnicode(fx.boxes.shown[0]).toUtf8());
    QVERIFY(fx.fatal.calls.empty());
    // A fresh registry took its place, and the program carries on with the default book.
    QCOMPARE(BookRegistry(fx.context()).readBook(0), std::optional<BookRecord>(defaultBook()));
    QCOMPARE(fx.main().windowTitle(),
             QStringLiteral("WendlowV" WENDLOW_VERSION "  小小主人 的 开心假期  7天假期"));

    // The next set-up finds the fresh registry and says nothing more.
    fx.app().prepareMainWindow();
    QCOMPARE(fx.boxes.shown.size(), size_t(1));
    QCOMPARE(QDir(fx.path(QStringLiteral("DATEINI")))
                 .entryList({QStringLiteral("Inf.edb.damaged-*")}, QDir::Files)
                 .size(),
             1);
}

void TestStartUp::damagedBookIsReportedAndNeverWritten_data() {
    QTest::addColumn<bool>("atStart");
    QTest::newRow("the book current at start") << true;
    QTest::newRow("a book opened later") << false;
}

// A book's file damaged where opening it does not look: once the book is opened the user is
// told, naming the file and the copy kept of it, and no save or delete writes into it.
void TestStartUp::damagedBookIsReportedAndNeverWritten() {
    QFETCH(bool, atStart);
    ProgramFixture fx;
    fx.clock.set(kStart);
    const Text book = atStart ? defaultBook().name : gbk("暑假");
    QVERIFY(fx.fillBook(book, {}));
    DiaryStore store(DataContext{fx.path(), nullptr, nullptr});
    for (int i = 0; i < 20; ++i) {
        QVERIFY(store.appendEntry(
            book, {gbk("一篇"), gbk("日"), gbk("心"), gbk("天"), Text(3000, char('a' + i))}));
    }
    const QString file = store.entryFilePath(book);
    {
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        QVERIFY(damaged.seek(damaged.size() / 4096 / 2 * 4096 + 100));
        QVERIFY(damaged.write(QByteArray(3000, 'Z')) == 3000);
    }
    const QByteArray original = readFile(file);

    QVERIFY(fx.start(
        {.welcomeHidden = true, .books = {{gbk("暑假"), gbk("小明"), Text(), 3, Text()}}}));
    if (!atStart) {
        fx.app().openBook(1);
    }
    QTRY_COMPARE(fx.boxes.shown.size(), size_t(1));
    const QString kept = file + QStringLiteral(".damaged-20100214-090507");
    QVERIFY2(fx.boxes.shown[0].contains(fromUnicode(QDir::toNativeSeparators(file))) &&
                 fx.boxes.shown[0].contains(fromUnicode(QDir::toNativeSeparators(kept))),
             toUnicode(fx.boxes.shown[0]).toUtf8());
    QCOMPARE(readFile(kept), original);

    // A save, and a replace of an entry opened from the list, are refused with a message that
    // names the file; the editor keeps what was typed.
    const Text refusal = gbk("这本日记本的文件已经损坏，程序不会再往里面写入：") +
                         fromUnicode(QDir::toNativeSeparators(file)) +
                         gbk("\r\n这次什么也没有改动。");
    edit(fx, "Text_标题")->setText(QStringLiteral("写不进去"));
    content(fx)->setPlainText(QStringLiteral("内容"));
    fx.main().toolbarClicked(1);
    QCOMPARE(fx.boxes.shown.back(), refusal);
    QCOMPARE(edit(fx, "Text_标题")->text(), QStringLiteral("写不进去"));
    const std::optional<EntryListing> listing = DiaryStore(fx.context()).listEntries(book);
    QVERIFY(listing && !listing->keys.empty());
    fx.main().setOpenedEntry(fx.main().entry(), {book, listing->keys.front()});
    fx.boxes.answers = {MessageBoxes::AnsweredYes};
    fx.main().toolbarClicked(1);
    QCOMPARE(fx.boxes.shown.back(), refusal);
    QCOMPARE(edit(fx, "Text_标题")->text(), QStringLiteral("写不进去"));
    QVERIFY(fx.main().openedEntry());
    QCOMPARE(DiaryStore(fx.context()).deleteEntry(book, listing->keys.front()),
             EntryOutcome::Damaged);
    QCOMPARE(readFile(file), original);
    // Set up again for the same book, nothing more is said and no second copy is made.
    const size_t shown = fx.boxes.shown.size();
    fx.app().prepareMainWindow();
    QTest::qWait(50);
    QCOMPARE(fx.boxes.shown.size(), shown);
    QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files).size(), 2);
}

void TestStartUp::unwritableDirectoryStopsTheStart_data() {
    QTest::addColumn<bool>("readOnlyDirectory");
    QTest::newRow("DATEINI is a file") << false;
    QTest::newRow("read-only program directory") << true;
}

void TestStartUp::unwritableDirectoryStopsTheStart() {
    QFETCH(bool, readOnlyDirectory);
    ProgramFixture fx;
    const QString dir = fx.path();
    QFile::Permissions before = QFile::permissions(dir);
    auto restore = qScopeGuard([&] { QFile::setPermissions(dir, before); });
    if (readOnlyDirectory) {
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther |
                                               QFile::ExeOther));
        // Root writes through the missing write permission.
        if (QDir().mkdir(fx.path(QStringLiteral("probe")))) {
            QSKIP("the directory stays writable for this user");
        }
    } else {
        QVERIFY(writeFile(fx.path(QStringLiteral("DATEINI")), "not a folder"));
    }

    QVERIFY(!fx.start());

    QCOMPARE(fx.boxes.shown.size(), size_t(1));
    QVERIFY2(fx.boxes.shown[0].contains(fromUnicode(QDir::toNativeSeparators(dir))),
             toUnicode(fx.boxes.shown[0]).toUtf8());
    QCOMPARE(fx.boxes.buttonsShown[0], MessageBoxes::Ok);
    QVERIFY(fx.fatal.calls.empty());
    QVERIFY(!fx.app().mainWindow());
    QVERIFY(!fx.pastEntries());
    if (!readOnlyDirectory) {
        QCOMPARE(readFile(fx.path(QStringLiteral("DATEINI"))), QByteArray("not a folder"));
    }
    QVERIFY(!QFileInfo::exists(fx.path(QStringLiteral("开心假期"))));
}

// Tools that drive the program through the accessibility bus find the controls of the windows
// open at start by their names.
void TestStartUp::namedControlsAreDescribed() {
    AccessibleNames filter;
    qApp->installEventFilter(&filter);
    auto removeFilter = qScopeGuard([&] { qApp->removeEventFilter(&filter); });
    ProgramFixture fx;
    QVERIFY(fx.start());

    int checked = 0;
    for (QWidget* window :
         {static_cast<QWidget*>(&fx.main()), static_cast<QWidget*>(fx.pastEntries())}) {
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->accessibleDescription(), window->objectName());
        const auto children = window->findChildren<QWidget*>();
        for (QWidget* child : children) {
            if (!child->objectName().isEmpty()) {
                QCOMPARE(child->accessibleDescription(), child->objectName());
                ++checked;
            }
        }
    }
    QVERIFY(checked > 20);
}

void TestStartUp::closingTheMainWindowEndsTheProgram_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("close box") << QStringLiteral("close");
    QTest::newRow("Esc in the window") << QStringLiteral("Esc");
    QTest::newRow("Esc in the content box") << QStringLiteral("Esc in content");
}

void TestStartUp::closingTheMainWindowEndsTheProgram() {
    QFETCH(QString, how);
    ProgramFixture fx;
    QVERIFY(fx.start());
    QSignalSpy finished(&fx.app(), &Application::finished);
    QPointer<MainWindow> main = fx.app().mainWindow();
    QPointer<PastEntriesWindow> past = fx.pastEntries();
    QVERIFY(past);

    if (how == QLatin1String("close")) {
        QVERIFY(main->close());
    } else if (how == QLatin1String("Esc")) {
        QTest::keyClick(main.data(), Qt::Key_Escape);
    } else {
        QTest::keyClick(content(fx), Qt::Key_Escape);
    }

    QCOMPARE(finished.count(), 1);
    // Every other window goes with it.
    QTRY_VERIFY(main.isNull());
    QTRY_VERIFY(past.isNull());
    QVERIFY(fx.boxes.shown.empty());
    QCOMPARE(finished.count(), 1);
}

QTEST_MAIN(TestStartUp)
#include "tst_start_up.moc"
