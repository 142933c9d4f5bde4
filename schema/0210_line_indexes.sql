-- Two pairs of the line table's indexes held the same lines in the same
-- order:
-- - mas_doc_reference (year, account, reference, date, voucher, row), for
--   the document-tracking list's clearing line, and mas_doc_clearing (year,
--   account, reference, debit, credit), for the clearing test of the
--   treasury. One index with the amounts after the order of the first
--   serves both, and the tracking list reads the amounts it compares from
--   it instead of from the line table.
-- - mas_doc_path_sums (year, account, detail, state, date, type, debit,
--   credit), for the sums by account path, and mas_doc_treasury (year,
--   account, detail, type, date, due date, reference, debit, credit), for
--   the liquidity report and the treasury lists. The sums' index carries the
--   due date and the reference after its amounts and serves both reads by
--   account and detail account.
-- Every line written lands in two indexes fewer, each on a page of its own;
-- every line changed in state (a bulk confirmation rewrites on PostgreSQL
-- an entry in every index for each line) in two fewer.
--
-- The line table's statistics are gathered again with the indexes: SQLite
-- knows nothing of a new index otherwise, takes it for the narrowest way
-- through a year's lines by account and reads the table beside it for each
-- line (a trial balance of a million lines took twenty times as long).
--
-- Quoted columns: none.

DROP INDEX IF EXISTS mas_doc_clearing;
DROP INDEX IF EXISTS mas_doc_reference;
CREATE INDEX mas_doc_reference ON mas_doc (r_year, moein, most_no, r_date, sanad_no, radif, bedehkar, bestankar);
DROP INDEX IF EXISTS mas_doc_treasury;
DROP INDEX IF EXISTS mas_doc_path_sums;
CREATE INDEX mas_doc_path_sums
    ON mas_doc (r_year, moein, tafsily, flag, r_date, type_sanad, bedehkar, bestankar, sarresid, most_no);
ANALYZE mas_doc;
