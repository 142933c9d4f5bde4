-- The detail-account inquiry sums a detail account's lines per subsidiary
-- account: a covering index by year and first detail account.
CREATE INDEX IF NOT EXISTS mas_doc_detail ON mas_doc (r_year, tafsily, flag, moein, bedehkar, bestankar);
