#pragma once

class QToolBar;
class QWidget;

namespace wendlow {

class WindowHost;

// Ctrl+N on the toolbar's "新建文件" and Ctrl+S on its "保存文件", each shown in the button's
// tooltip, as "保存文件 (Ctrl+S)". The other buttons have no tooltip.
void giveToolbarShortcuts(QToolBar* toolbar);

// Ctrl+F anywhere in `window` moves to the search box of the past-entries window (the host's
// focusSearchBox).
void addFindShortcut(QWidget* window, WindowHost& host);

// Activates `window` and puts the keyboard into its search box "Text_查找", all of it selected,
// when the window is open and shows one. False when there is none to go to.
bool focusSearchBoxOf(QWidget* window);

} // namespace wendlow
