-- The numbering list of the legal books (and the turnover summary over it)
-- sums each voucher's lines of the year: debit, credit and their count. On
-- PostgreSQL the line table's key (year, voucher, row) did not hold the
-- amounts, so the sums read the whole table (a million lines: 0.56 to 0.61 s
-- of a turnover summary of 0.9 to 1.0 s). The key now carries the debit and
-- the credit beside it (not part of the key: what is unique stays the
-- same), and the voucher sums read the key alone, in the order of the
-- numbers (the turnover summary: 0.54 to 0.63 s). A line's amounts are in
-- four other indexes already, so an edit of them writes no more than
-- before; a new line's key entry, written at the end of the key, is longer
-- by sixteen bytes. SQLite reads the sums through its own key and the table
-- beside it, in the numbers' order, and is left as it is.
--
-- Quoted columns: none.

{PG} ALTER TABLE mas_doc DROP CONSTRAINT mas_doc_pkey;
{PG} ALTER TABLE mas_doc ADD CONSTRAINT mas_doc_pkey PRIMARY KEY (r_year, sanad_no, radif) INCLUDE (bedehkar, bestankar);
