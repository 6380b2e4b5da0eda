#include "past_entries_model.h"

#include <algorithm>

namespace wendlow {

namespace {

// A view asks for the lines it shows, a few dozen; a reader walking every line (a screen reader
// listing them) is served by blocks that grow with what is known, so a walk of n lines opens
// the book only about log n times.
constexpr size_t kFirstBlock = PastEntriesModel::kFirstTitles;
constexpr size_t kLargestBlock = 4096;

} // namespace

PastEntriesModel::PastEntriesModel(QObject* parent) : QAbstractListModel(parent) {}

void PastEntriesModel::showEntries(std::vector<RecordKey> keys, TitleSource titles,
                                   std::span<const Text> known) {
    beginResetModel();
    keys_ = std::move(keys);
    source_ = std::move(titles);
    titles_.clear();
    for (size_t i = 0; i < known.size() && i < keys_.size(); ++i) {
        titles_[keys_[i].id] = toUnicode(known[i]);
    }
    fetchFirstTitles();
    endResetModel();
}

void PastEntriesModel::showEntries(std::vector<RecordKey> keys) {
    beginResetModel();
    keys_ = std::move(keys);
    fetchFirstTitles();
    endResetModel();
}

void PastEntriesModel::fetchFirstTitles() {
    if (!keys_.empty() && titles_.count(keys_.front().id) == 0) {
        fetchTitlesFrom(0);
    }
}

int PastEntriesModel::rowOf(RecordKey key) const {
    // The lines stand in book order, which is the order of their keys.
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
    return it != keys_.end() && *it == key ? static_cast<int>(it - keys_.begin()) : -1;
}

int PastEntriesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(keys_.size());
}

QVariant PastEntriesModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const qint64 key = keys_[static_cast<size_t>(index.row())].id;
    auto it = titles_.find(key);
    if (it == titles_.end()) {
        fetchTitlesFrom(index.row());
        it = titles_.find(key);
    }
    return it == titles_.end() ? QString() : it->second;
}

void PastEntriesModel::fetchTitlesFrom(int row) const {
    const size_t block = std::clamp(titles_.size(), kFirstBlock, kLargestBlock);
    std::vector<RecordKey> wanted;
    for (size_t i = static_cast<size_t>(row); i < keys_.size() && wanted.size() < block; ++i) {
        if (titles_.count(keys_[i].id) == 0) {
            wanted.push_back(keys_[i]);
        }
    }
    const std::optional<std::vector<Text>> fetched =
        source_ ? source_(wanted) : std::optional<std::vector<Text>>();
    // A book that cannot be read shows empty lines rather than being asked again at every paint.
    for (size_t i = 0; i < wanted.size(); ++i) {
        titles_[wanted[i].id] =
            fetched && i < fetched->size() ? toUnicode((*fetched)[i]) : QString();
    }
}

} // namespace wendlow
