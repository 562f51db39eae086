/*
 * Keeps a stack of open batches through one file-wide pointer. Each cache remembers the batch it
 * shadows and puts it back when destroyed, so caches must end in the reverse order of their
 * creation. Prepare reuses a statement only when the innermost batch is on the same connection.
 */
#include "logs/StatementCache.h"

namespace {

StatementCache* g_active = nullptr;  // the innermost batch (the program has one thread)

}  // namespace

StatementCache::StatementCache(db::Connection& conn) : conn_(conn), outer_(g_active)
{
    g_active = this;
}

StatementCache::~StatementCache()
{
    g_active = outer_;
}

StatementCache::Use StatementCache::Prepare(db::Connection& conn, const QString& sql)
{
    Use use;
    StatementCache* batch = g_active;
    if (!batch || &batch->conn_ != &conn) {
        use.own_.emplace(conn.Prepare(sql));
        use.stmt_ = &*use.own_;
        return use;
    }
    auto it = batch->statements_.find(sql);
    if (it == batch->statements_.end())
        it = batch->statements_.insert(sql, std::make_shared<db::Statement>(conn.Prepare(sql)));
    use.stmt_ = it.value().get();
    // A reused statement may still hold the last use's row and bindings, so it is reset and
    // cleared before it is handed out.
    use.stmt_->Reset();
    use.stmt_->ClearBindings();
    return use;
}
