-- The cost of the centres by account: sums of a year's voucher lines by
-- detail account (the centre) and subsidiary account, with the voucher type
-- and the month of the date or of the correction date as conditions (the
-- cost report by account and centre, the budget comparison of a centre).
-- Covers those sums.
CREATE INDEX IF NOT EXISTS mas_doc_centre_costs
    ON mas_doc (r_year, tafsily, moein, type_sanad, sanad_eslah, r_date, date_eslah, bedehkar, bestankar);
