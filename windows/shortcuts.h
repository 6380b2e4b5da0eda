#pragma once

class QToolBar;
class QWidget;

namespace wendlow {

class WindowHost;

// A key for every toolbar button (Ctrl+N on "新建文件", Ctrl+S on "保存文件", Ctrl+Shift with a
// letter on the others), each shown in the button's tooltip, as "保存文件 (Ctrl+S)". The buttons
// take the focus from Tab and act on Space and Enter.
void giveToolbarShortcuts(QToolBar* toolbar);

// Ctrl+F anywhere in `window` moves to the search box of the past-entries window (the host's
// focusSearchBox).
void addFindShortcut(QWidget* window, WindowHost& host);

// Activates `window` and puts the keyboard into its search box "Text_查找", all of it selected,
// when the window is open and shows one. False when there is none to go to.
bool focusSearchBoxOf(QWidget* window);

} // namespace wendlow
