-- Voucher entry: moving between issued vouchers (first, last, previous,
-- next issued voucher of a year) and finding the last final voucher read
-- one index entry instead of walking the year's heads.
CREATE INDEX IF NOT EXISTS list_asnad_year_flag ON list_asnad (r_year, flag, sanad_no);

-- Sub-ledger postings find and replace the lines of one document by its
-- source tag.
CREATE INDEX IF NOT EXISTS mas_doc_source ON mas_doc (r_year, atf1);
