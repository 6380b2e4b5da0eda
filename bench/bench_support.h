#pragma once

#include "entry_schema.h"
#include "memory_policy.h"
#include "table_session.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace wendlow::bench {

// What a benchmark of windows does first, before its QApplication: the program's memory policy,
// and no display unless one is asked for (QT_QPA_PLATFORM=xcb with an X server).
inline void startLikeTheProgram() {
    keepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

// Runs `work` `runs` times and prints the median and the fastest run in milliseconds.
inline double measure(const char* name, int runs, const std::function<void()>& work) {
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("%-44s median %9.3f ms   min %9.3f ms   (%d runs)\n", name, median, ms.front(),
                runs);
    std::fflush(stdout);
    return median;
}

// The n-th entry of a benchmark book: a numbered title and a content of about 1 KB.
inline DiaryEntry sampleEntry(int n) {
    DiaryEntry e;
    e.title = gbk("我的一天") + Text::number(n);
    e.date = gbk("2010年2月14日9时5分");
    e.mood = gbk("开心");
    e.weather = gbk("随人而异");
    e.content = gbk("今天我们去公园玩了，天气很好。\r\n").repeated(20);
    return e;
}

// Appends `count` sample entries to an existing entry file in one session: the setup, not what
// is measured.
inline bool fillBook(const QString& file, int count) {
    TableSession<EntryField> table(nullptr, file);
    bool ok = bool(table);
    for (int i = 0; ok && i < count; ++i) {
        const DiaryEntry e = sampleEntry(i);
        ok = table.addBlankRecord();
        for (const EntryFieldSpec& row : entrySchema()) {
            ok = ok && table.writeText(row.field, e.*row.text);
        }
    }
    return table.commit() && ok;
}

} // namespace wendlow::bench
