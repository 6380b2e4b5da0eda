#pragma once

#include <QByteArrayView>
#include <QDate>

#include <optional>

namespace wendlow {

// The day an entry was written on, read from the start of its date text as the editor writes it
// ("2010年2月14日", then perhaps the time). Nothing when the text does not begin with a year,
// month and day in that form, or when they name no real day.
std::optional<QDate> entryDay(QByteArrayView date);

} // namespace wendlow
