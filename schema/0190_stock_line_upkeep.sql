-- Stock-document lines are written again at each step of their life: the
-- valuation's first preparation, the run (cost, state and run number of
-- every line up to its date) and its undo. These writes keep to columns no
-- index holds, so that PostgreSQL can keep each line's new version on its
-- page without new index entries, and the table leaves room on its pages
-- for them:
-- - inout_item (year, warehouse, item) is the leading part of
--   inout_item_date, which serves the same look-ups;
-- - inout_run (year, warehouse, run) made every run and undo rewrite an
--   entry per line; the undo reads its run's lines of the warehouse's year
--   without it;
-- - PostgreSQL fills new pages of inout to half, so that a run's new line
--   versions find room beside the old ones (a table whose lines are all
--   written again reaches that size anyway).
--
-- Quoted columns: none.

DROP INDEX IF EXISTS inout_item;
DROP INDEX IF EXISTS inout_run;
{PG} ALTER TABLE inout SET (fillfactor = 50);
