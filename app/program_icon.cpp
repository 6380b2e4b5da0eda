#include "program_icon.h"

// Resources of a static library are registered by hand; the name is the .qrc file's.
static void registerIconResource() {
    Q_INIT_RESOURCE(program_icon);
}

namespace wendlow {

QIcon programIcon() {
    registerIconResource();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        icon.addFile(QStringLiteral(":/wendlow/icon/%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace wendlow
