#pragma once

#include "record_fields.h"
#include "text.h"

#include <QAbstractListModel>

#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace wendlow {

// The lines of the past-entries list: one entry each, named by its key and shown by its title.
// Titles are fetched a block of lines at a time: the first block as the lines are set, the
// others only when their lines are shown, so that a book of thousands of entries costs little
// before its lines are seen.
class PastEntriesModel final : public QAbstractListModel {
    Q_OBJECT
  public:
    // The titles of these entries, in the order given; nothing when the book cannot be read.
    using TitleSource =
        std::function<std::optional<std::vector<Text>>(std::span<const RecordKey> keys)>;

    explicit PastEntriesModel(QObject* parent);

    // How many titles the lines in sight need first; a listing may bring them along.
    static constexpr int kFirstTitles = 64;

    // Shows these entries, in this order, with titles from `titles`; titles fetched before are
    // forgotten, since the entries may have changed. `known` holds the titles of the first
    // entries where they were read already.
    void showEntries(std::vector<RecordKey> keys, TitleSource titles,
                     std::span<const Text> known = {});
    // Shows other entries of the same book; titles fetched before are kept.
    void showEntries(std::vector<RecordKey> keys);

    RecordKey keyAt(int row) const { return keys_[static_cast<size_t>(row)]; }
    // The line that shows the entry of that key; -1 when none does.
    int rowOf(RecordKey key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    // Fetches the titles of the lines from `row` on that are not known yet, as a block.
    void fetchTitlesFrom(int row) const;
    // The first lines are the ones in sight when the list is filled: their titles are read at
    // once, while the book is known to be there.
    void fetchFirstTitles();

    std::vector<RecordKey> keys_; // in book order
    TitleSource source_;
    mutable std::unordered_map<qint64, QString> titles_;
};

} // namespace wendlow
