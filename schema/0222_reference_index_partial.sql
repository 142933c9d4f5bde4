-- The reference index (year, account, reference, date, voucher, row, debit,
-- credit) serves the reads by reference number: the treasury's clearing
-- test, the liquidity report's funds in transit and the document-tracking
-- list's clearing line. Each asks for a reference that is there (the first
-- two say most_no <> '' in their statements; the tracking list reads the
-- lines without a reference by account and date, as the card does).
-- Most voucher lines carry no reference (empty or NULL), yet each had an
-- entry in this index on a page of its own: a 200-line voucher wrote about
-- a hundred pages of it. The index now holds the lines with a reference
-- only, and a voucher line without one is written to one index fewer.
--
-- Quoted columns: none.

DROP INDEX IF EXISTS mas_doc_reference;
CREATE INDEX mas_doc_reference ON mas_doc (r_year, moein, most_no, r_date, sanad_no, radif, bedehkar, bestankar)
    WHERE most_no <> '';
