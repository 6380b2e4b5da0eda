#include "kept_aside.h"

#include <QFileInfo>

namespace wendlow {

QString freeAsideName(const QString& path, const Clock* clock) {
    const QDateTime now = clock ? clock->now() : QDateTime::currentDateTime();
    const QString base =
        path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n) {
        name = base + QLatin1Char('-') + QString::number(n);
    }
    return name;
}

} // namespace wendlow
