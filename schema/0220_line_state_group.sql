-- A line's state (flag) is its voucher's: issued, temporary, confirmed or
-- final. The reports read a year's lines from covering indexes and ask only
-- whether a line has left the issued state (and a few whether it is final);
-- the three indexes they read held the state itself, so confirming vouchers
-- (temporary to confirmed, which changes no report) rewrote each line's
-- entry in all three: a bulk confirmation of 20,000 vouchers rewrote
-- 600,000 index entries, and on PostgreSQL every index of the table, as a
-- changed indexed column rules out an update in place.
--
-- state_group is the part of the state the reports read: 0 issued (or no
-- state), 1 temporary or confirmed, 2 final. The indexes hold it where they
-- held the state, and a confirmation changes no index entry. The state stays
-- on each line as before.
-- - PostgreSQL computes the column from the state (a stored generated
--   column): it is never written by the program.
-- - SQLite cannot add such a column to a table: the line writer gives it
--   with each line, and a trigger sets it wherever a change of the state
--   left it different (it changes nothing when it is right, so a
--   confirmation costs no more). A trigger on each line written would cost
--   as much as writing the line again, even where it did nothing.
--
-- Quoted columns: none.

{PG} ALTER TABLE mas_doc ADD COLUMN state_group SMALLINT
    GENERATED ALWAYS AS (CAST(CASE WHEN flag = '4' THEN 2 WHEN flag IN ('2', '3') THEN 1 ELSE 0 END AS SMALLINT)) STORED;

{SQLITE} ALTER TABLE mas_doc ADD COLUMN state_group SMALLINT;
{SQLITE} UPDATE mas_doc SET state_group = CASE WHEN flag = '4' THEN 2 WHEN flag IN ('2', '3') THEN 1 ELSE 0 END;
{SQLITE} CREATE TRIGGER mas_doc_state_group_changed AFTER UPDATE OF flag, state_group ON mas_doc
    WHEN NEW.state_group IS NOT (CASE WHEN NEW.flag = '4' THEN 2 WHEN NEW.flag IN ('2', '3') THEN 1 ELSE 0 END)
BEGIN
    UPDATE mas_doc SET state_group = (CASE WHEN flag = '4' THEN 2 WHEN flag IN ('2', '3') THEN 1 ELSE 0 END)
        WHERE rowid = NEW.rowid;
END;

-- The three indexes with the group where the state stood.
DROP INDEX IF EXISTS mas_doc_path_sums;
CREATE INDEX mas_doc_path_sums
    ON mas_doc (r_year, moein, tafsily, state_group, r_date, type_sanad, bedehkar, bestankar, sarresid, most_no);
DROP INDEX IF EXISTS mas_doc_detail;
CREATE INDEX mas_doc_detail
    ON mas_doc (r_year, tafsily, moein, state_group, r_date, bedehkar, bestankar, type_sanad, sanad_eslah, date_eslah);
DROP INDEX IF EXISTS mas_doc_card;
CREATE INDEX mas_doc_card
    ON mas_doc (r_year, moein, r_date, sanad_no, radif, state_group, tafsily, bedehkar, bestankar, qty_bed, qty_bes,
                most_no, name, kind, sarresid);
ANALYZE mas_doc;
