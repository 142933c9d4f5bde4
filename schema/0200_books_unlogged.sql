-- The legal books' work tables hold what a preparation computes from the
-- vouchers, two million rows and more for a year, written again by each
-- preparation. PostgreSQL keeps them out of its write-ahead log: the rows are
-- written once instead of twice. After a crash of the server the tables come
-- back empty and the books are prepared again; the vouchers are untouched.
-- SQLite has no such tables.
{PG} ALTER TABLE roznameh SET UNLOGGED;
{PG} ALTER TABLE daftar_kol SET UNLOGGED;
{PG} ALTER TABLE pageOfdaftar SET UNLOGGED;
