#pragma once

#include <QTranslator>

#include <memory>

class QApplication;

namespace wendlow {

// Makes the QApplication so that Qt takes Chinese for the system's locale, which its widgets
// use for some texts of their own (sizes, dates and kinds of files in the file dialog). The C
// library, and every program started from here, keep the locale the user chose.
std::unique_ptr<QApplication> makeChineseApplication(int& argc, char** argv);

// Qt's own texts (file, font and colour dialogs, the overwrite question, the menus of edit
// boxes) and the calendar's month and weekday names in Chinese, whatever the system's locale.
// Lives as long as the windows; the translation is taken back when it goes.
class ChineseLanguage {
  public:
    ChineseLanguage();
    ~ChineseLanguage();
    ChineseLanguage(const ChineseLanguage&) = delete;
    ChineseLanguage& operator=(const ChineseLanguage&) = delete;

    // False when Qt's Chinese translation is not installed (Debian: qt6-translations-l10n);
    // Qt's dialogs then speak English, everything else is unchanged.
    bool translated() const { return installed_; }

  private:
    // The few texts Qt 6.4 shows whose translation its catalogue lacks.
    class Gaps final : public QTranslator {
      public:
        QString translate(const char* context, const char* sourceText, const char* disambiguation,
                          int n) const override;
        bool isEmpty() const override { return false; }
    };

    QTranslator qtTexts_;
    Gaps gaps_;
    bool installed_ = false;
};

} // namespace wendlow
