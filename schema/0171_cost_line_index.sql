-- The own costs of the cost centres: one grouped read of the year's voucher
-- lines of the centres' detail accounts, by subsidiary account, voucher
-- type, date and correction date. Covers that read.
--
-- Quoted columns: none.

CREATE INDEX IF NOT EXISTS mas_doc_cost
    ON mas_doc (r_year, tafsily, moein, type_sanad, r_date, sanad_eslah, date_eslah, bedehkar, bestankar);
