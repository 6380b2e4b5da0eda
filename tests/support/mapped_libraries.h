#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace wendlow::test {

// The libraries that only mail, the version check and music need; a start maps none of them.
// libasound comes with SDL's sound output.
inline const QStringList kOnDemandLibraries{
    QStringLiteral("libcurl.so."), QStringLiteral("libSDL2-2.0.so."),
    QStringLiteral("libmpg123.so."), QStringLiteral("libasound.so.")};

// Which of `prefixes` name a library mapped into the process `pid` ("self" for this one),
// read from /proc; each prefix at most once, in the order given.
inline QStringList mappedLibraries(const QStringList& prefixes,
                                   const QString& pid = QStringLiteral("self")) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QStringList found;
    if (!maps.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("(no /proc/%1/maps)").arg(pid)};
    }
    QStringList names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0) {
            names << QFileInfo(QString::fromLocal8Bit(line.mid(slash))).fileName();
        }
    }
    for (const QString& prefix : prefixes) {
        for (const QString& name : names) {
            if (name.startsWith(prefix)) {
                found << prefix;
                break;
            }
        }
    }
    return found;
}

} // namespace wendlow::test
