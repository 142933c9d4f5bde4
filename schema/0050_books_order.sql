-- The legal books and the turnover summary read back in the order they were
-- written: vouchers by number, lines by their row number, each account's
-- ledger rows in journal order. Neither engine keeps the order of insertion
-- for a SELECT without ORDER BY, so each row carries its place.
ALTER TABLE roznameh ADD COLUMN seq INTEGER;
ALTER TABLE daftar_kol ADD COLUMN seq INTEGER;
ALTER TABLE kol_movaghat ADD COLUMN seq INTEGER;
