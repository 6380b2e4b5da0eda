#pragma once

#include "data_context.h"
#include "text.h"

namespace wendlow {

// What the program remembers outside the diary books, in two small INI files under DATEINI:
// Inf.ini (the welcome window, the local version, the book used last and how books are printed) and
// Date.ini (what the new-book window remembers). This is the only place that knows their files,
// section, keys and flag texts.
//
// A missing file or key reads as not set: false, or an empty text. Every setter answers whether
// the value reached the file; nothing is written when DATEINI is missing.
class ProgramSettings {
  public:
    explicit ProgramSettings(const DataContext& context);

    // The local version, written at every start.
    static const Text& localVersion();

    // Whether the welcome window stays closed at start (and its check box starts ticked).
    bool welcomeHidden() const;
    bool setWelcomeHidden(bool hidden);

    // The version text the main window, the welcome window and the version check show.
    Text version() const;
    bool writeLocalVersion();

    // The book the pupil used last, by name; the next start opens it. Only books without a
    // password are remembered.
    Text lastBook() const;
    bool setLastBook(const Text& name);

    // How books are printed and saved as PDF: on composition paper (方格稿纸) instead of plain
    // pages, and with the holiday review as their first page.
    bool printsOnSquaredPaper() const;
    bool setPrintsOnSquaredPaper(bool squared);
    bool printsReviewFirst() const;
    bool setPrintsReviewFirst(bool first);

    // Set once the new-book window's "记下这个名字" was ticked; the program never reads it back.
    bool rememberName() const;
    bool setRememberName(bool remember);

    // The owner name the new-book window offers next time.
    Text rememberedOwner() const;
    bool setRememberedOwner(const Text& owner);

  private:
    QString infIni_;
    QString dateIni_;
};

} // namespace wendlow
