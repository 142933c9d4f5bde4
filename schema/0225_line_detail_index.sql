-- SQLite: the line table keeps no index by detail account. Each line of a
-- voucher went to a page of its own in each index ordered by account, and
-- SQLite writes each such page whole to its log while the file's one write
-- lock is held: the index by detail account was a third of what a 200-line
-- voucher wrote (about 11 ms of the lock, 6 without it). The path-sums
-- index (year, subsidiary, detail, ...) serves the reads by detail account,
-- skipping from one subsidiary account to the next; the statements that
-- group or sort by subsidiary account name it (INDEXED BY), so that SQLite
-- does not read the whole year in the card's order instead. PostgreSQL
-- keeps the index: its saves write the lines before taking the numbering.
--
-- Quoted columns: none.

{SQLITE} DROP INDEX IF EXISTS mas_doc_detail;
