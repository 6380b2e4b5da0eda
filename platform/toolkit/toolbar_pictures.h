#pragma once

#include <QIcon>

namespace wendlow {

// The nine 32 by 32 pictures of the editor's toolbar, drawn by the program, in the order of the
// toolbar's image list.
enum class ToolbarPicture {
    Save,
    NewPage,
    ImportExport,
    Colours,
    Font,
    Print,
    DateStamp,
    Mail,
    Properties
};
constexpr int kToolbarPictureCount = 9;

QIcon toolbarPicture(ToolbarPicture picture);

} // namespace wendlow
