#include "window_catalogue.h"

#include "book_info_window.h"
#include "export_import_window.h"
#include "holiday_review_window.h"
#include "new_book_window.h"
#include "open_book_window.h"
#include "past_entries_window.h"
#include "send_mail_window.h"
#include "version_check_window.h"
#include "welcome_window.h"

#include <algorithm>
#include <iterator>

namespace wendlow {

namespace {

template <typename W> FixedWindow* make(const Services& services) {
    return new W(services);
}

struct Entry {
    WindowKind kind;
    FixedWindow* (*make)(const Services&);
};

constexpr Entry kWindows[] = {
    {WindowKind::Welcome, &make<WelcomeWindow>},
    {WindowKind::OpenBook, &make<OpenBookWindow>},
    {WindowKind::NewBook, &make<NewBookWindow>},
    {WindowKind::BookInfo, &make<BookInfoWindow>},
    {WindowKind::PastEntries, &make<PastEntriesWindow>},
    {WindowKind::ExportImport, &make<ExportImportWindow>},
    {WindowKind::SendMail, &make<SendMailWindow>},
    {WindowKind::VersionCheck, &make<VersionCheckWindow>},
    {WindowKind::HolidayReview, &make<HolidayReviewWindow>},
};

} // namespace

FixedWindow* makeWindow(WindowKind kind, const Services& services) {
    const auto* entry = std::find_if(std::begin(kWindows), std::end(kWindows),
                                     [kind](const Entry& e) { return e.kind == kind; });
    return entry == std::end(kWindows) ? nullptr : entry->make(services);
}

} // namespace wendlow
