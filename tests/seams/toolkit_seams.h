#pragma once

#include "dialogs.h"
#include "launcher.h"
#include "message_boxes.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace wendlow::test {

// Answers message boxes from a script (OK when the script is empty) and keeps every text shown.
class ScriptedMessageBoxes final : public MessageBoxes {
  public:
    int show(const Text& text, Buttons buttons) override {
        shown.push_back(text);
        buttonsShown.push_back(buttons);
        if (whileShown) {
            whileShown(text);
        }
        if (answers.empty()) {
            return AnsweredOk;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<int> answers;
    std::vector<Text> shown;
    std::vector<Buttons> buttonsShown;
    // Runs while a box is up, before it is answered: what a kill at that moment would find.
    std::function<void(const Text&)> whileShown;
};

// Gives the path or font a user would choose; nothing (cancel) when the script is empty.
class ScriptedDialogs final : public Dialogs {
  public:
    std::optional<QString> openFile(QWidget*) override { return next(openPaths); }
    std::optional<QString> saveFile(QWidget*) override { return next(savePaths); }
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override {
        fontInitials.push_back(initial);
        return realFonts ? realFonts->chooseFont(parent, initial) : next(fonts);
    }
    std::deque<std::optional<QString>> openPaths;
    std::deque<std::optional<QString>> savePaths;
    std::deque<std::optional<QFont>> fonts;
    std::vector<QFont> fontInitials;
    // When set, fonts are chosen in this dialog instead, which the test drives.
    Dialogs* realFonts = nullptr;

  private:
    template <typename T> static std::optional<T> next(std::deque<std::optional<T>>& queue) {
        if (queue.empty()) {
            return std::nullopt;
        }
        std::optional<T> v;
        v.swap(queue.front());
        queue.pop_front();
        return v;
    }
};

// Keeps the addresses it was asked to open instead of starting a browser.
class RecordingLauncher final : public Launcher {
  public:
    bool openUrl(const QUrl& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<QUrl> opened;
};

} // namespace wendlow::test
