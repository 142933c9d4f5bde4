-- A posting document finds its earlier voucher lines by its tag and number
-- among the many lines of its kind; the undo of a valuation finds the lines
-- of its run.
CREATE INDEX IF NOT EXISTS mas_doc_source_number ON mas_doc (r_year, atf1, most_no);
CREATE INDEX IF NOT EXISTS inout_run ON inout (r_year, anbar, sanad_g);
