-- The document-tracking list finds the line that cleared a cheque by its
-- account and reference number.
CREATE INDEX IF NOT EXISTS mas_doc_reference ON mas_doc (r_year, moein, most_no, r_date, sanad_no, radif);
