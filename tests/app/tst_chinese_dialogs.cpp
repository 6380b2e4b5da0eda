// Qt's own dialogs and menus, as the program sets them up, speak Chinese although the process
// starts with the C locale: the file, font and colour dialogs, the overwrite question, the menu
// of an edit box and the calendar's names.

#include "chinese_language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace wendlow;
using namespace Qt::StringLiterals;

namespace {

bool hasChinese(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) {
            return true;
        }
    }
    return false;
}

// English shows as a run of three letters or more; a text without Chinese may have none.
// "HTML" is the name of the colour notation, not English.
bool readsAsChinese(QString text) {
    text = text.section(QLatin1Char('\t'), 0, 0).remove(u"HTML"_s);
    static const QRegularExpression word(u"[A-Za-z]{3,}"_s);
    return hasChinese(text) || !word.match(text).hasMatch();
}

// Every text a dialog shows of its own: caption, labels, buttons and their tips, the items of
// its lists to choose from, and the column titles of its views.
QStringList textsOf(QWidget& dialog) {
    QStringList texts{dialog.windowTitle()};
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
    }
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        texts << button->text() << button->toolTip();
    }
    for (const QComboBox* combo : dialog.findChildren<QComboBox*>()) {
        // The file dialog's "look in" list holds paths.
        if (combo->objectName() == u"lookInCombo"_s) {
            continue;
        }
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
    }
    for (const QHeaderView* header : dialog.findChildren<QHeaderView*>()) {
        if (!header->model()) {
            continue;
        }
        for (int i = 0; i < header->count(); ++i) {
            texts << header->model()->headerData(i, header->orientation()).toString();
        }
    }
    texts.removeAll(QString());
    return texts;
}

void verifyChinese(const QStringList& texts) {
    QVERIFY(!texts.isEmpty());
    for (const QString& text : texts) {
        QVERIFY2(readsAsChinese(text), qPrintable(text));
    }
}

} // namespace

class TestChineseDialogs : public QObject {
    Q_OBJECT

  private slots:
    void translationIsInstalled();
    void dialogsSpeakChinese_data();
    void dialogsSpeakChinese();
    void fileDialogDescribesFilesInChinese();
    void qtMessagesAreChinese_data();
    void qtMessagesAreChinese();
    void editMenuIsChinese();
    void calendarNamesAreChinese();
};

void TestChineseDialogs::translationIsInstalled() {
    const ChineseLanguage chinese;
    QVERIFY2(chinese.translated(), "Qt's Chinese texts are missing (qt6-translations-l10n)");
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QLocale::system().language(), QLocale::Chinese);
}

void TestChineseDialogs::dialogsSpeakChinese_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("open file") << 0;
    QTest::newRow("save file") << 1;
    QTest::newRow("font") << 2;
    QTest::newRow("colour") << 3;
}

void TestChineseDialogs::dialogsSpeakChinese() {
    QFETCH(int, kind);
    const ChineseLanguage chinese;
    std::unique_ptr<QDialog> dialog;
    switch (kind) {
    case 0:
    case 1: {
        auto file = std::make_unique<QFileDialog>();
        file->setAcceptMode(kind == 0 ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog = std::move(file);
        break;
    }
    case 2:
        dialog = std::make_unique<QFontDialog>();
        break;
    default:
        dialog = std::make_unique<QColorDialog>();
        break;
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    verifyChinese(textsOf(*dialog));
}

// Kind, size and date of the files listed: Qt takes them from the system's locale, and some
// are missing from its catalogue.
void TestChineseDialogs::fileDialogDescribesFilesInChinese() {
    const ChineseLanguage chinese;
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"照片"_s));
    QFile small(dir.filePath(u"notes.txt"_s));
    QVERIFY(small.open(QIODevice::WriteOnly) && small.write("hello\n") == 6);
    small.close();

    QFileDialog dialog;
    dialog.setDirectory(dir.path());
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model);
    const QModelIndex root = model->index(dir.path());
    QTRY_COMPARE(model->rowCount(root), 2);
    const auto cell = [&](const QString& name, int column) {
        return model->index(model->index(dir.filePath(name)).row(), column, root).data().toString();
    };
    QCOMPARE(cell(u"照片"_s, 2), u"文件夹"_s);
    QCOMPARE(cell(u"notes.txt"_s, 1), u"6 字节"_s);
    const QDateTime modified = QFileInfo(dir.filePath(u"notes.txt"_s)).lastModified();
    QCOMPARE(cell(u"notes.txt"_s, 3),
             QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat));
}

// Texts Qt shows in boxes of its own: the overwrite question of the save dialog and its
// buttons, a file that is not there.
void TestChineseDialogs::qtMessagesAreChinese_data() {
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QByteArray>("source");
    QTest::newRow("overwrite question") << "QFileDialog"_ba
                                        << "%1 already exists.\nDo you want to replace it?"_ba;
    QTest::newRow("file not found")
        << "QFileDialog"_ba
        << "%1\nFile not found.\nPlease verify the correct file name was given."_ba;
    QTest::newRow("yes") << "QPlatformTheme"_ba
                         << "&Yes"_ba;
    QTest::newRow("no") << "QPlatformTheme"_ba
                        << "&No"_ba;
    QTest::newRow("OK") << "QPlatformTheme"_ba
                        << "OK"_ba;
    QTest::newRow("cancel") << "QPlatformTheme"_ba
                            << "Cancel"_ba;
}

void TestChineseDialogs::qtMessagesAreChinese() {
    QFETCH(QByteArray, context);
    QFETCH(QByteArray, source);
    const ChineseLanguage chinese;
    const QString text = QCoreApplication::translate(context.constData(), source.constData());
    QVERIFY2(hasChinese(text), qPrintable(text));
}

void TestChineseDialogs::editMenuIsChinese() {
    const ChineseLanguage chinese;
    QLineEdit edit(u"今天天气很好"_s);
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    verifyChinese(texts);
}

void TestChineseDialogs::calendarNamesAreChinese() {
    const ChineseLanguage chinese;
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2010, 2, 14));
    calendar.show();
    auto* month = calendar.findChild<QAbstractButton*>(u"qt_calendar_monthbutton"_s);
    QVERIFY(month);
    QCOMPARE(month->text(), u"二月"_s);
    auto* days = calendar.findChild<QTableView*>(u"qt_calendar_calendarview"_s);
    QVERIFY(days);
    QStringList weekdays;
    for (int column = 1; column <= 7; ++column) {
        weekdays << days->model()->index(0, column).data().toString();
    }
    QCOMPARE(weekdays, (QStringList{u"周日"_s, u"周一"_s, u"周二"_s, u"周三"_s, u"周四"_s,
                                    u"周五"_s, u"周六"_s}));
}

int main(int argc, char** argv) {
    // Whatever the locale the program is started in.
    qputenv("LANG", "C");
    qputenv("LC_ALL", "C");
    qunsetenv("LANGUAGE");
    const std::unique_ptr<QApplication> app = makeChineseApplication(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    TestChineseDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chinese_dialogs.moc"
