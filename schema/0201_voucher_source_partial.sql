-- A posting document's voucher lines are found by their source tag; a line
-- written by hand has none. Only tagged lines are kept in
-- mas_doc_source_number: the untagged lines of a year made one run of equal
-- entries there that every line written or changed in state lengthened (on
-- PostgreSQL a bulk confirmation rewrote an entry of it for every line). The
-- look-up by tag names the same condition, so it still uses the index.
--
-- Quoted columns: none.

DROP INDEX IF EXISTS mas_doc_source_number;
CREATE INDEX IF NOT EXISTS mas_doc_source_number ON mas_doc (r_year, atf1, most_no) WHERE atf1 <> '';
