// A transaction on a connection for the length of a scope: rolled back unless committed, so that a write of
// several statements either happens whole or not at all.
#pragma once

#include "platform/com/Object.h"
#include "platform/db/Connection.h"

#include <exception>

namespace VocarySrv {

class Transaction {
public:
    explicit Transaction(com::Ref<db::Connection> connection) : connection_(std::move(connection))
    {
        connection_->BeginTrans();
    }
    ~Transaction()
    {
        if (!connection_)
            return;
        try {
            connection_->RollbackTrans();
        } catch (const std::exception&) {
            // Nothing more can be undone; the engine ends the transaction with the connection.
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        connection_->CommitTrans();
        connection_.reset();
    }

private:
    com::Ref<db::Connection> connection_;
};

} // namespace VocarySrv
