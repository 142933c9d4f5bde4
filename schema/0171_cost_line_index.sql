-- The own costs of the cost centres: one grouped read of the year's voucher
-- lines of the centres' detail accounts, by subsidiary account, voucher
-- type, date and correction date. The lines keep one index by detail
-- account (every change of a line's state rewrites each index that holds
-- it): the one the detail sums read is widened to cover that read too.
--
-- Quoted columns: none.

DROP INDEX IF EXISTS mas_doc_cost;
DROP INDEX IF EXISTS mas_doc_detail;
CREATE INDEX mas_doc_detail
    ON mas_doc (r_year, tafsily, moein, flag, r_date, bedehkar, bestankar, type_sanad, sanad_eslah, date_eslah);
