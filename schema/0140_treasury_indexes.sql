-- Treasury: the liquidity report and the treasury lists read the lines of
-- the four treasury subsidiaries of a year by detail account, date, due date
-- and reference; the clearing test sums the lines of one subsidiary and
-- reference. Both indexes carry every column these reads need, so neither
-- touches the table's rows.
--
-- Receipts and payments keep their key (r_year, sn) from 0100: the serial
-- is drawn inside the saving transaction under the numbering lock of its
-- year, and the key refuses a serial stored twice.
--
-- A posting document's recorded voucher is looked up by its number and by
-- its number before final registration (sanad1).
--
-- Quoted columns: none.

CREATE INDEX IF NOT EXISTS list_asnad_former_number ON list_asnad (r_year, sanad1);

CREATE INDEX IF NOT EXISTS mas_doc_treasury
    ON mas_doc (r_year, moein, tafsily, type_sanad, r_date, sarresid, most_no, bedehkar, bestankar);
CREATE INDEX IF NOT EXISTS mas_doc_clearing
    ON mas_doc (r_year, moein, most_no, bedehkar, bestankar);
