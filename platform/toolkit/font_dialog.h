#pragma once

#include <QDialog>
#include <QFont>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace wendlow {

// The toolkit's font dialog: a family, a style, a size in points and the strike-out and underline
// effects, with a preview. Every family is offered in all four styles, 常规, 粗体, 斜体 and 粗斜体:
// a family without a bold or italic face is emboldened or slanted when drawn, so Chinese text can
// be bold and italic too. The controls are named "字体列表", "字形列表", "大小", "大小列表",
// "删除线", "下划线", "示例", "确定" and "取消"; the dialog itself "字体对话框".
class FontDialog final : public QDialog {
    Q_OBJECT
  public:
    FontDialog(const QFont& initial, QWidget* parent);

    // The font the dialog shows now.
    QFont chosenFont() const;

    // The styles offered for every family, in order.
    static const QStringList& styleNames();
    // The sizes listed, in points; any other size can be typed.
    static const QList<int>& listedSizes();

  private:
    void buildControls();
    void showInitial(const QFont& initial);
    void sizeTyped(const QString& text);
    void updatePreview();

    QListWidget* families_ = nullptr;
    QListWidget* styles_ = nullptr;
    QLineEdit* size_ = nullptr;
    QListWidget* sizes_ = nullptr;
    QCheckBox* strikeOut_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QLabel* preview_ = nullptr;
    int fallbackSize_ = 9;
};

} // namespace wendlow
