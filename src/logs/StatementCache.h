#pragma once
// Prepared statements kept for the length of one batch of stores (a download stores many logs
// through one connection; preparing the wide Log_head insert again for every log costs more
// than the insert). Outside a batch a statement is prepared for the one use.
//
//     StatementCache batch(conn);            // while it lives, Prepare reuses statements
//     ...
//     StatementCache::Use s = StatementCache::Prepare(conn, sql);
//     s->Bind(1, x); s->Run();
#include "platform/db/Sqlite.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class StatementCache {
public:
    explicit StatementCache(db::Connection& conn);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // A statement ready to bind: reset, its old bindings cleared.
    class Use {
    public:
        db::Statement* operator->() { return stmt_; }
        db::Statement& operator*() { return *stmt_; }

    private:
        friend class StatementCache;
        db::Statement* stmt_ = nullptr;
        std::optional<db::Statement> own_;
    };
    static Use Prepare(db::Connection& conn, const QString& sql);

private:
    db::Connection& conn_;
    StatementCache* outer_;
    QHash<QString, std::shared_ptr<db::Statement>> statements_;
};
