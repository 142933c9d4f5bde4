-- PostgreSQL writes a changed row anew; the new version stays on the row's
-- page, with no new entry in any index, when no indexed column changed and
-- the page has room for it. Confirming vouchers changes only the lines'
-- state, which no index holds (0220), but the line table's pages were
-- filled to the brim: every confirmed line was written on another page with
-- an entry in each of the table's seven indexes (a bulk confirmation of
-- 20,000 vouchers: 11.6 s). Pages of new lines are now filled to 60 per cent
-- (the same confirmation: 6.2 s; the table a year takes is two thirds
-- larger; the reports read the indexes). Lines already written keep their
-- pages. SQLite rewrites a row in its place and needs no room.
--
-- Quoted columns: none.

{PG} ALTER TABLE mas_doc SET (fillfactor = 60);
