-- Account cards read the lines of an account in date order together with
-- every column they print. This index holds all of them, so the card of a
-- busy account reads its own entries of the index instead of most pages of
-- the year's lines, and needs no sort for the order by date.
CREATE INDEX IF NOT EXISTS mas_doc_card
    ON mas_doc (r_year, moein, r_date, sanad_no, radif, flag, tafsily, bedehkar, bestankar, qty_bed, qty_bes, most_no, name);
