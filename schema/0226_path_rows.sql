-- The path rows of a year (tafsily) take the detail trial balance's figures
-- at each run, in place: the run of a year rewrites its 56,000 rows, and on
-- PostgreSQL each row was written anew on another page with an entry in
-- the key's index, the table growing by its own size at each run until
-- vacuumed (a run reads it three times: the missing rows, the changed rows,
-- the rows with a name of their own). Its pages now keep half their room
-- for the new versions, which stay on their page without a new index entry,
-- and the versions they replace are cleared from the page when it is read
-- again. SQLite rewrites a row in its place and needs no room.
--
-- Few paths have a name of their own: each run read every row of the year
-- for them. The rows with a name now have an index of their own.
--
-- Quoted columns: none.

{PG} ALTER TABLE tafsily SET (fillfactor = 50);
CREATE INDEX tafsily_named ON tafsily (r_year, code) WHERE tafsil IS NOT NULL;
