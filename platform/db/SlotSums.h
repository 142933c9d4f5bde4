#pragma once

struct sqlite3;

namespace Db {

/// Adds the aggregate slot_sums(slot, counted, debit, credit) to a SQLite
/// connection: for a statement that sorts each line into one of a few
/// column pairs by one CASE, so that the line is tested once instead of
/// once for every column (SQLite tests each FILTER of a row on its own).
///
/// Over its lines it adds debit and credit to the pair `slot` names (1 to
/// 3; any other slot, NULL included, adds nothing), each a whole number,
/// NULL adding nothing, and counts the lines whose `counted` is true. The
/// result is a blob that slot_sum(sums, i) reads: the debit and credit of
/// pair 1 (i = 0, 1), pair 2 (2, 3), pair 3 (4, 5) and the count (6). A sum
/// past the 64-bit range fails the statement with "integer overflow", as
/// SUM does.
void addSlotSums(sqlite3 *connection);

} // namespace Db
