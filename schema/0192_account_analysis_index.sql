-- The account analysis lists a subsidiary account's lines with their pair
-- number (kind) and due date (sarresid), ordered by reference: a busy
-- account's 50,000 lines lie on as many pages of the line table. With the
-- two columns at the end of mas_doc_card the list is read from that index
-- alone, as the account card already is, and the clearing of pair numbers
-- finds the lines that carry one there. Both are usually empty: the entries
-- grow by two empty columns.
--
-- Quoted columns: none.

DROP INDEX IF EXISTS mas_doc_card;
CREATE INDEX mas_doc_card
    ON mas_doc (r_year, moein, r_date, sanad_no, radif, flag, tafsily, bedehkar, bestankar, qty_bed, qty_bes, most_no, name,
                kind, sarresid);
