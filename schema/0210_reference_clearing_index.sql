-- The lines of an account by reference number were kept in two indexes:
-- mas_doc_reference (year, account, reference, date, voucher, row) for the
-- document-tracking list's clearing line, and mas_doc_clearing (year,
-- account, reference, debit, credit) for the clearing test of the treasury.
-- One index with the amounts after the order of the first serves both, and
-- the tracking list reads the amounts it compares from it instead of from
-- the line table. Every line written or changed in state (a bulk
-- confirmation on PostgreSQL writes a new entry in every index for each
-- line) pays for one index fewer. The line table's statistics are gathered
-- again with the index: SQLite knows nothing of a new index otherwise, takes
-- it for the narrowest way through a year's lines by account and reads the
-- table beside it for each line (a trial balance of a million lines took
-- twenty times as long).
--
-- Quoted columns: none.

DROP INDEX IF EXISTS mas_doc_clearing;
DROP INDEX IF EXISTS mas_doc_reference;
CREATE INDEX mas_doc_reference ON mas_doc (r_year, moein, most_no, r_date, sanad_no, radif, bedehkar, bestankar);
ANALYZE mas_doc;
