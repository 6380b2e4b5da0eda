// Moods and weathers as pupils write them, sorted into the kinds a review counts.

#include "entry_kinds.h"

#include <QtTest>

using namespace wendlow;
using namespace Qt::StringLiterals;

class TestEntryKinds : public QObject {
    Q_OBJECT

  private slots:
    void kindsAreTheListsAndOther();
    void moodsAreSorted_data();
    void moodsAreSorted();
    void weathersAreSorted_data();
    void weathersAreSorted();
};

void TestEntryKinds::kindsAreTheListsAndOther() {
    QCOMPARE(moodKinds().items(),
             (QStringList{u"开心"_s, u"不错"_s, u"兴奋"_s, u"高兴"_s, u"还可以"_s, u"难过"_s,
                          u"生气"_s, u"有点累"_s, u"害怕"_s}));
    QCOMPARE(weatherKinds().items(), (QStringList{u"随人而异"_s, u"晴朗"_s, u"多云"_s, u"阴天"_s,
                                                  u"下雨"_s, u"下雪"_s, u"刮风"_s}));
    for (const EntryKinds* kinds : {&moodKinds(), &weatherKinds()}) {
        QCOMPARE(kinds->kinds().constLast(), u"其他"_s);
        QCOMPARE(kinds->other(), kinds->items().size());
        // Every item is its own kind.
        for (int i = 0; i < kinds->items().size(); ++i) {
            QCOMPARE(kinds->kindOf(kinds->items()[i]), i);
        }
    }
}

void TestEntryKinds::moodsAreSorted_data() {
    QTest::addColumn<QString>("mood");
    QTest::addColumn<QString>("kind");
    const auto row = [](const char* mood, const char* kind) {
        QTest::newRow(mood) << QString::fromUtf8(mood) << QString::fromUtf8(kind);
    };
    row("  开心 ", "开心");
    row("超级开心", "开心");
    row("好开心", "开心");
    row("快乐", "开心");
    row("好", "不错");
    row("挺好的", "不错");
    row("激动", "兴奋");
    row("惊喜", "兴奋");
    row("很高兴", "高兴");
    row("还行吧", "还可以");
    row("一般般", "还可以");
    // A negation is not the mood it negates.
    row("不开心", "难过");
    row("有点不开心", "难过");
    row("不太好", "难过");
    row("不高兴", "难过");
    row("不错", "不错");
    row("想哭", "难过");
    row("气死我了", "生气");
    row("好烦", "生气");
    row("好累", "有点累");
    row("困死了", "有点累");
    row("有点累", "有点累");
    row("有点害怕", "害怕");
    row("可怕", "害怕");
    row("紧张", "害怕");
    // The word that stands first decides.
    row("开心但是有点累", "开心");
    row("累但是开心", "有点累");
    row("无聊", "其他");
    row("", "其他");
    row("happy", "其他");
}

void TestEntryKinds::moodsAreSorted() {
    QFETCH(QString, mood);
    QFETCH(QString, kind);
    QCOMPARE(moodKinds().kinds()[moodKinds().kindOf(mood)], kind);
}

void TestEntryKinds::weathersAreSorted_data() {
    QTest::addColumn<QString>("weather");
    QTest::addColumn<QString>("kind");
    const auto row = [](const char* weather, const char* kind) {
        QTest::newRow(weather) << QString::fromUtf8(weather) << QString::fromUtf8(kind);
    };
    row("晴", "晴朗");
    row("晴天", "晴朗");
    row("阳光明媚", "晴朗");
    row("晴转多云", "晴朗");
    row("多云转晴", "多云");
    row("阴", "阴天");
    row("阴转小雨", "阴天");
    row("大雾", "阴天");
    row("小雨", "下雨");
    row("雷阵雨", "下雨");
    row("雨夹雪", "下雨");
    row("大雪", "下雪");
    row("台风", "刮风");
    row("大风", "刮风");
    row("随人而异", "随人而异");
    row("很热", "其他");
    row("", "其他");
}

void TestEntryKinds::weathersAreSorted() {
    QFETCH(QString, weather);
    QFETCH(QString, kind);
    QCOMPARE(weatherKinds().kinds()[weatherKinds().kindOf(weather)], kind);
}

QTEST_GUILESS_MAIN(TestEntryKinds)
#include "tst_entry_kinds.moc"
