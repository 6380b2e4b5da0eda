/*
 * Builds a font chooser whose controls all describe one font: each change to the family list,
 * style list, size field, size list or effect boxes ends in updatePreview, which rebuilds the font
 * through chosenFont and sets it on the preview label. The constructor must build the controls
 * before showInitial fills them, and fixes the dialog's size only after both. The style list's row
 * encodes bold and italic as bits. The typed size field decides the size; the size list follows it
 * with its signals blocked, so the two never write back into each other.
 */
#include "font_dialog.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// A style row is these bits combined, so styleNames must stay in this order: bold italic is 1|2 =
// row 3, the fourth name.
enum StyleBits { Bold = 1, Italic = 2 };

QListWidget* namedList(const QString& name, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// The row of the family in the list, ignoring case; -1 when it is not there.
int rowOfFamily(const QListWidget* list, const QString& family) {
    // The first match wins, so of two families differing only in case the earlier row is taken.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().compare(family, Qt::CaseInsensitive) == 0) {
            return row;
        }
    }
    return -1;
}

} // namespace

const QStringList& FontDialog::styleNames() {
    static const QStringList names = {QStringLiteral("常规"), QStringLiteral("粗体"),
                                      QStringLiteral("斜体"), QStringLiteral("粗斜体")};
    return names;
}

const QList<int>& FontDialog::listedSizes() {
    static const QList<int> sizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

FontDialog::FontDialog(const QFont& initial, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("字体对话框"));
    setWindowTitle(QStringLiteral("字体"));
    buildControls();
    showInitial(initial);
    updatePreview();
    setFixedSize(sizeHint());
}

void FontDialog::buildControls() {
    families_ = namedList(QStringLiteral("字体列表"), this);
    // Private families are left out of the list.
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isPrivateFamily(family)) {
            families_->addItem(family);
        }
    }
    styles_ = namedList(QStringLiteral("字形列表"), this);
    styles_->addItems(styleNames());
    size_ = new QLineEdit(this);
    size_->setObjectName(QStringLiteral("大小"));
    // The validator still lets the field be emptied; chosenFont then falls back to fallbackSize_.
    size_->setValidator(new QIntValidator(1, 999, size_));
    sizes_ = namedList(QStringLiteral("大小列表"), this);
    for (int size : listedSizes()) {
        sizes_->addItem(QString::number(size));
    }
    families_->setMinimumWidth(180);
    styles_->setFixedWidth(90);
    size_->setFixedWidth(60);
    sizes_->setFixedWidth(60);

    auto* familyLabel = new QLabel(QStringLiteral("字体(&F):"), this);
    familyLabel->setBuddy(families_);
    auto* styleLabel = new QLabel(QStringLiteral("字形(&Y):"), this);
    styleLabel->setBuddy(styles_);
    auto* sizeLabel = new QLabel(QStringLiteral("大小(&S):"), this);
    sizeLabel->setBuddy(size_);
    // A list's label is not read as its name; the lists name themselves.
    families_->setAccessibleName(QStringLiteral("字体"));
    styles_->setAccessibleName(QStringLiteral("字形"));
    sizes_->setAccessibleName(QStringLiteral("字号"));

    auto* effects = new QGroupBox(QStringLiteral("效果"), this);
    strikeOut_ = new QCheckBox(QStringLiteral("删除线(&K)"), effects);
    strikeOut_->setObjectName(QStringLiteral("删除线"));
    underline_ = new QCheckBox(QStringLiteral("下划线(&U)"), effects);
    underline_->setObjectName(QStringLiteral("下划线"));
    auto* effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(strikeOut_);
    effectsLayout->addWidget(underline_);
    effectsLayout->addStretch();

    auto* sample = new QGroupBox(QStringLiteral("示例"), this);
    preview_ = new QLabel(QStringLiteral("AaBb 假期日记"), sample);
    preview_->setObjectName(QStringLiteral("示例"));
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFixedSize(220, 64);
    auto* sampleLayout = new QVBoxLayout(sample);
    sampleLayout->addWidget(preview_);

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("确定"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("取消"));
    for (QPushButton* button : {ok, cancel}) {
        button->setMinimumSize(72, 24);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* grid = new QGridLayout(this);
    grid->addWidget(familyLabel, 0, 0);
    grid->addWidget(styleLabel, 0, 1);
    grid->addWidget(sizeLabel, 0, 2);
    grid->addWidget(families_, 1, 0, 2, 1);
    grid->addWidget(styles_, 1, 1, 2, 1);
    grid->addWidget(size_, 1, 2);
    grid->addWidget(sizes_, 2, 2);
    grid->addWidget(effects, 3, 0);
    grid->addWidget(sample, 3, 1, 1, 2);
    grid->addLayout(buttons, 4, 0, 1, 3);
    // The lists span rows 1 and 2; this height on row 2 gives them room to show several entries.
    grid->setRowMinimumHeight(2, 150);

    connect(families_, &QListWidget::currentRowChanged, this, &FontDialog::updatePreview);
    connect(styles_, &QListWidget::currentRowChanged, this, &FontDialog::updatePreview);
    // The size list sends empty text when its current row is cleared, so the empty check keeps the
    // typed size. setText does not emit textEdited, so this never reaches sizeTyped.
    connect(sizes_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty() && size_->text() != text) {
            size_->setText(text);
        }
        updatePreview();
    });
    // textEdited fires only for the user's typing, so showInitial calls sizeTyped itself after
    // setText.
    connect(size_, &QLineEdit::textEdited, this, &FontDialog::sizeTyped);
    connect(strikeOut_, &QCheckBox::toggled, this, &FontDialog::updatePreview);
    connect(underline_, &QCheckBox::toggled, this, &FontDialog::updatePreview);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FontDialog::showInitial(const QFont& initial) {
    // If neither the family nor the face actually drawn is listed, the first row is shown.
    int row = rowOfFamily(families_, initial.family());
    if (row < 0) {
        // The face actually drawn for a family that is not installed.
        row = rowOfFamily(families_, QFontInfo(initial).family());
    }
    families_->setCurrentRow(qMax(row, 0));
    families_->scrollToItem(families_->currentItem(), QAbstractItemView::PositionAtCenter);

    // Bold with italic gives 1|2 = 3, the fourth style.
    styles_->setCurrentRow((initial.bold() ? Bold : 0) | (initial.italic() ? Italic : 0));

    // A font given in pixels has no point size (-1), so the earlier size, 9 at first, is kept.
    int points = initial.pointSize();
    if (points <= 0 && initial.pointSizeF() > 0) {
        points = qRound(initial.pointSizeF());
    }
    fallbackSize_ = points > 0 ? points : fallbackSize_;
    size_->setText(QString::number(fallbackSize_));
    sizeTyped(size_->text());

    strikeOut_->setChecked(initial.strikeOut());
    underline_->setChecked(initial.underline());
}

void FontDialog::sizeTyped(const QString& text) {
    // Without the blocker, selecting a row would make the size list's handler copy the row's text
    // into the field: typing "010" selects 10, which would overwrite it with "10"; clearing would
    // also emit updates of its own.
    const QSignalBlocker quiet(sizes_);
    // Empty or non-numeric text gives 0, which is not listed, so the list loses its selection.
    const qsizetype row = listedSizes().indexOf(text.toInt());
    if (row >= 0) {
        sizes_->setCurrentRow(static_cast<int>(row));
        sizes_->scrollToItem(sizes_->currentItem());
    } else {
        sizes_->clearSelection();
        sizes_->setCurrentRow(-1);
    }
    updatePreview();
}

QFont FontDialog::chosenFont() const {
    const QListWidgetItem* family = families_->currentItem();
    QFont font(family ? family->text() : QFont().family());
    // An empty field gives 0, so the last valid size is used.
    const int typed = size_->text().toInt();
    font.setPointSize(typed > 0 ? typed : fallbackSize_);
    // With no style row current (-1) the font is regular.
    const int style = qMax(styles_->currentRow(), 0);
    font.setBold((style & Bold) != 0);
    font.setItalic((style & Italic) != 0);
    font.setStrikeOut(strikeOut_->isChecked());
    font.setUnderline(underline_->isChecked());
    return font;
}

void FontDialog::updatePreview() {
    // Does nothing until buildControls has created the preview label.
    if (preview_) {
        preview_->setFont(chosenFont());
    }
}

} // namespace wendlow
