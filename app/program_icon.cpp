#include "program_icon.h"

#include <QImageReader>
#include <QPixmap>

// Resources of a static library are registered by hand; the name is the .qrc file's.
static void registerIconResource() {
    Q_INIT_RESOURCE(program_icon);
}

namespace wendlow {

QIcon programIcon() {
    registerIconResource();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        // Read as PNG by Qt's own reader: asked to detect the format, Qt would load every image
        // plug-in on the machine first.
        QImageReader reader(QStringLiteral(":/wendlow/icon/%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace wendlow
