#include "print_preview.h"

#include "wait_cursor.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

namespace wendlow {

void showPrintPreview(QPrinter& printer, QWidget* parent, const QString& title,
                      const std::function<void(QPrinter*)>& paint) {
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("打印预览"));
    preview.setWindowTitle(title);
    if (const QScreen* screen = preview.screen()) {
        preview.resize(screen->availableGeometry().size() * 3 / 4);
    }
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter* target) {
                         const WaitCursor wait;
                         paint(target);
                     });
    preview.exec();
}

} // namespace wendlow
