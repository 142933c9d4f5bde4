-- The sums by detail account keep one index. mas_doc_detail (year, detail
-- account, state, subsidiary account, amounts) stood beside
-- mas_doc_tafsily_sums, which covers the same look-ups (the detail-account
-- inquiry reads a detail account's lines by subsidiary account from it), and
-- every change of a line's state rewrote both. The columns of
-- mas_doc_tafsily_sums are kept under the name mas_doc_detail, so that a new
-- database, where 0070 runs after this, finds that index there and adds none.
DROP INDEX IF EXISTS mas_doc_detail;
DROP INDEX IF EXISTS mas_doc_tafsily_sums;
CREATE INDEX mas_doc_detail ON mas_doc (r_year, tafsily, moein, flag, r_date, bedehkar, bestankar);
