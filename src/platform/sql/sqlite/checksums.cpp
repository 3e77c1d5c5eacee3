// BINARY_CHECKSUM and CHECKSUM_AGG: checksums of rows and of groups of rows, for telling
// whether they changed.

#include "platform/sql/sqlite/function_callbacks.h"
#include "platform/sql/sqlite/library_values.h"

#include <QtGlobal>

#include <sqlite3.h>

#include <cmath>

namespace sql::sqlite {

using namespace library;

namespace {

// CHECKSUM_AGG(x): the checksums of a group's rows put together, whatever their order;
// NULLs are left out, a group without a value gives NULL.
struct ChecksumState {
    quint32 x = 0;
    bool any = false;
};

} // namespace

// BINARY_CHECKSUM(x, ...): a 32-bit checksum of the values as stored, for telling whether
// rows changed. A number counts by its value (12 and 12.0 alike), a text by its bytes, NULL
// apart from every value. The server computes its own numbers; a checksum is compared only
// with checksums of the same engine.
void fnBinaryChecksum(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    quint64 h = 14695981039346656037ULL;
    const auto mix = [&h](const void *data, size_t n) {
        const auto *b = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ULL;
        }
    };
    for (int i = 0; i < argc; ++i) {
        sqlite3_value *v = argv[i];
        unsigned char tag = 0;
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            tag = 1;
            mix(&tag, 1);
            break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(v);
            if (sqlite3_value_type(v) == SQLITE_INTEGER || (d == std::floor(d) && std::fabs(d) < 9.0e18)) {
                const qint64 n = sqlite3_value_type(v) == SQLITE_INTEGER ? sqlite3_value_int64(v) : qint64(d);
                tag = 2;
                mix(&tag, 1);
                mix(&n, sizeof n);
            } else {
                tag = 3;
                mix(&tag, 1);
                mix(&d, sizeof d);
            }
            break;
        }
        default: {
            tag = 4;
            mix(&tag, 1);
            const int n = sqlite3_value_bytes(v);
            const void *b = sqlite3_value_blob(v);
            mix(&n, sizeof n);
            if (b)
                mix(b, size_t(n));
            break;
        }
        }
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    sqlite3_result_int(ctx, int(qint32(quint32(h ^ (h >> 32)))));
}

void checksumAggStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *st = static_cast<ChecksumState *>(sqlite3_aggregate_context(ctx, sizeof(ChecksumState)));
    if (!st || null(argv[0]))
        return;
    // Added mixed, not XOR-ed: two equal checksums would cancel out in an XOR, so that two
    // rows alike changed alike would leave the group's checksum as it was.
    quint32 m = quint32(sqlite3_value_int64(argv[0]));
    m ^= m >> 16;
    m *= 0x7feb352dU;
    m ^= m >> 15;
    m *= 0x846ca68bU;
    m ^= m >> 16;
    st->x += m;
    st->any = true;
}

void checksumAggFinal(sqlite3_context *ctx)
{
    auto *st = static_cast<ChecksumState *>(sqlite3_aggregate_context(ctx, 0));
    if (!st || !st->any)
        return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, int(qint32(st->x)));
}

} // namespace sql::sqlite
