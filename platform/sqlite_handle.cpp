#include "sqlite_handle.h"

#include <QFile>

namespace wendlow {

Statement Statement::prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    Statement s;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) ==
        SQLITE_OK) {
        s.stmt_.reset(raw);
    } else {
        sqlite3_finalize(raw);
    }
    return s;
}

void Statement::rewind() {
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
}

void Statement::bindBlob(int index, const Text& bytes) {
    sqlite3_bind_blob(stmt_.get(), index, bytes.constData(), static_cast<int>(bytes.size()),
                      SQLITE_TRANSIENT);
}

void Statement::bindInteger(int index, qint64 value) {
    sqlite3_bind_int64(stmt_.get(), index, value);
}

void Statement::bindReal(int index, double value) {
    sqlite3_bind_double(stmt_.get(), index, value);
}

int Statement::step() {
    return sqlite3_step(stmt_.get());
}

Text Statement::blob(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_.get(), column));
    return data ? Text(data, sqlite3_column_bytes(stmt_.get(), column)) : Text();
}

QByteArrayView Statement::blobView(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_.get(), column));
    return data ? QByteArrayView(data, sqlite3_column_bytes(stmt_.get(), column))
                : QByteArrayView();
}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        reset();
        db_ = other.db_;
        other.db_ = nullptr;
    }
    return *this;
}

Database Database::open(const QString& path, int flags) {
    Database d;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return d;
    }
    d.db_ = raw;
    sqlite3_extended_result_codes(raw, 1);
    // A file may come from anywhere: nothing in it may rewrite the schema behind SQLite's back,
    // and what its schema names (functions, virtual tables) runs only where that is harmless.
    int defensive = 0;
    if (sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive) != SQLITE_OK ||
        defensive != 1 || !d.exec("PRAGMA trusted_schema = OFF") ||
        d.queryInteger("PRAGMA trusted_schema") != 0) {
        d.reset();
    }
    return d;
}

int Database::execCode(const std::string& sql) {
    if (!db_) {
        return SQLITE_MISUSE;
    }
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

bool Database::execBound(const std::string& sql, std::initializer_list<Text> params) {
    if (!db_) {
        return false;
    }
    Statement stmt = Statement::prepare(db_, sql);
    if (!stmt) {
        return false;
    }
    int index = 1;
    for (const Text& p : params) {
        stmt.bindBlob(index++, p);
    }
    return stmt.step() == SQLITE_DONE;
}

qint64 Database::queryInteger(const std::string& sql) {
    if (!db_) {
        return 0;
    }
    Statement stmt = Statement::prepare(db_, sql);
    if (!stmt || stmt.step() != SQLITE_ROW) {
        return 0;
    }
    return stmt.integer(0);
}

bool Database::close() {
    if (!db_) {
        return true;
    }
    const bool ok = sqlite3_close(db_) == SQLITE_OK;
    if (ok) {
        db_ = nullptr;
    }
    return ok;
}

void Database::reset() {
    if (db_) {
        // close_v2 defers the close until any forgotten statement is finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

} // namespace wendlow
