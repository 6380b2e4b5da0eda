#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace wendlow {

// What this run found when it checked books' entry files: which files were looked at, and which
// of them are damaged, with the copy kept of each. A damaged file may still be read, but nothing
// is written into it again. One object serves every copy of a data context, so every window sees
// the same findings.
class BookChecks {
  public:
    bool checked(const QString& file) const { return sound_.contains(file) || damaged(file); }
    bool damaged(const QString& file) const { return keptCopies_.contains(file); }
    // Where the copy of a damaged file was kept; empty when none could be made.
    QString keptCopy(const QString& file) const { return keptCopies_.value(file); }

    void recordSound(const QString& file) {
        keptCopies_.remove(file);
        sound_.insert(file);
    }
    void recordDamaged(const QString& file, const QString& keptCopy) {
        sound_.remove(file);
        keptCopies_.insert(file, keptCopy);
    }
    // The file moved with its book's folder: what was found goes with it.
    void moved(const QString& from, const QString& to) {
        if (sound_.remove(from)) {
            sound_.insert(to);
        }
        if (keptCopies_.contains(from)) {
            keptCopies_.insert(to, keptCopies_.take(from));
        }
    }
    // The file went with its deleted book: a new book of that name is checked afresh.
    void forget(const QString& file) {
        sound_.remove(file);
        keptCopies_.remove(file);
    }

  private:
    QSet<QString> sound_;
    QHash<QString, QString> keptCopies_;
};

} // namespace wendlow
