/*
 * Keeps seven 64-bit totals in one pass over a statement's rows and returns them as a blob, from
 * which a scalar function picks single values. SQLite calls step for each row and final once per
 * group; the Sums record in the aggregate context is what they share. An overflow is only noted
 * while rows are added and fails the statement at the end.
 */
#include "db/SlotSums.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace Db {
namespace {

constexpr int Values = 7; // three pairs and the count

struct Sums {
    std::array<std::int64_t, Values> v;
    bool overflow;
};

void add(Sums &s, int i, sqlite3_value *value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return;
    if (__builtin_add_overflow(s.v[i], sqlite3_value_int64(value), &s.v[i]))
        s.overflow = true;
}

void step(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // SQLite zero-fills this memory on a group's first call, so Sums must stay a plain type whose
    // all-zero bytes are a valid start.
    auto *s = static_cast<Sums *>(sqlite3_aggregate_context(ctx, sizeof(Sums)));
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const std::int64_t slot = sqlite3_value_type(argv[0]) == SQLITE_NULL ? 0 : sqlite3_value_int64(argv[0]);
    // Slot 2 adds to v[2] and v[3]. The count further down does not depend on the slot.
    if (slot >= 1 && slot <= 3) {
        add(*s, int(slot - 1) * 2, argv[2]);
        add(*s, int(slot - 1) * 2 + 1, argv[3]);
    }
    if (sqlite3_value_type(argv[1]) != SQLITE_NULL && sqlite3_value_int64(argv[1]) != 0)
        ++s->v[6];
}

void final(sqlite3_context *ctx)
{
    // No line at all: the context was never made, and every value is 0.
    Sums none{};
    const Sums *s = static_cast<Sums *>(sqlite3_aggregate_context(ctx, 0));
    if (!s)
        s = &none;
    if (s->overflow) {
        sqlite3_result_error(ctx, "integer overflow", -1);
        return;
    }
    sqlite3_result_blob(ctx, s->v.data(), int(sizeof s->v), SQLITE_TRANSIENT);
}

void slotSum(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const std::int64_t i = sqlite3_value_int64(argv[1]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    const void *blob = sqlite3_value_blob(argv[0]);
    // Only 7 * 8 = 56 bytes and an index from 0 to 6 pass, which keeps the copy inside the blob.
    if (!blob || bytes != int(sizeof(std::int64_t) * Values) || i < 0 || i >= Values) {
        sqlite3_result_null(ctx);
        return;
    }
    std::int64_t v = 0;
    std::memcpy(&v, static_cast<const char *>(blob) + i * sizeof v, sizeof v);
    sqlite3_result_int64(ctx, v);
}

} // namespace

void addSlotSums(sqlite3 *connection)
{
    if (!connection)
        return;
    sqlite3_create_function_v2(connection, "slot_sums", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, step,
                               final, nullptr);
    sqlite3_create_function_v2(connection, "slot_sum", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, slotSum, nullptr,
                               nullptr, nullptr);
}

} // namespace Db
