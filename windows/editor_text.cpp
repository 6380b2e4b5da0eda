#include "editor_text.h"

namespace wendlow {

Text contentToText(const QString& widgetText) {
    return fromUnicode(withStoredLineBreaks(widgetText));
}

QString contentFromText(const Text& stored) {
    return withShownLineBreaks(toUnicode(stored));
}

} // namespace wendlow
