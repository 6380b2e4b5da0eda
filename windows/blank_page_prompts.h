#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace wendlow {

// The question an empty content box shows as its placeholder: on a festival, one about the
// festival; otherwise one of the everyday questions, a different one each day in turn.
QString blankPagePrompt(const QDate& day, const std::optional<QString>& festival);

} // namespace wendlow
