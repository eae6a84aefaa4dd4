// Local protocols whose long operation streams a small query through the query manager,
// for the request layer's stress test and benchmarks.
#pragma once

#include "Catalog/requests/AsyncQueryManager.h"
#include "Catalog/requests/LocalProtocols.h"

namespace fake {

// A long operation that streams through a query on the catalog's connection.
class StreamingProtocols : public CLocalProtocols {
public:
    StreamingProtocols(CConnectionPool& pool, CTickClock& clock, CAsyncQueryManager& queries)
        : CLocalProtocols(pool, clock), m_queries(queries) {}

    // Streams `Options` progress results; an odd `Options` cancels at 2 percent, and every
    // third job ends without a final post of its own.
    void AsyncOptimizeDB(CAssetDatabase* db, CAsyncOptimizeDBArgs& args) override {
        const DeliveryAtEnd delivery(*this);
        CDBConnection* connection = nullptr;
        const int obtained = Obtain(db, &connection);
        int final = ToRequestCode(obtained);
        CQueryID id = 0;
        if (connection && final == CDBR_SUCCESS) {
            const int steps = args.Options;
            final = m_queries.StartQuery(&id, connection, CPoolHold(), 1,
                                         [steps](CDBConnection*, CQueryResultQueue* queue) {
                                             for (int i = 0; i < steps; ++i)
                                                 if (!CAsyncQueryManager::PostQueryResult(queue, 0, i)) return 0;
                                             return steps % 3 == 0 ? 0 : int(CDBR_SUCCESS);
                                         },
                                         0);
            if (final != CDBR_SUCCESS) GiveBack(connection);
        } else {
            GiveBack(connection);
        }
        if (final == CDBR_SUCCESS) {
            final = m_queries.Drain(id, [&](int32_t code, int32_t percent, CQueryPayload) {
                return code == 0 && percent == 2 && (args.Options & 1) ? 1 : 0;  // some callers cancel
            });
            if (final == 0) final = CDBR_REFUSED;
        }
        args.Callback({final, 0, 0, 100}, L"", CQueryPayload(), 0, 1);
    }

private:
    CAsyncQueryManager& m_queries;
};

}  // namespace fake
