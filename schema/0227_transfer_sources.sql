-- Each database names itself with an id made once, when this file is
-- applied; another installation that takes documents from it records them
-- under that id.
CREATE TABLE installation (
    id VARCHAR(40) NOT NULL PRIMARY KEY
);
{SQLITE} INSERT INTO installation (id) VALUES (lower(hex(randomblob(16))));
{PG} INSERT INTO installation (id) VALUES (replace(gen_random_uuid()::text, '-', ''));

-- The lines taken from another installation, each under its key there
-- (source installation, table, line key), with the local document it went
-- to. Written in the transaction that copies the lines, so that a run cut
-- after that commit and before the source was marked finds them here and
-- only marks the source.
CREATE TABLE transfer_source (
    installation VARCHAR(64)  NOT NULL,
    source_table VARCHAR(20)  NOT NULL,
    source_key   VARCHAR(100) NOT NULL,
    r_year       VARCHAR(4)   NOT NULL,
    local_number INTEGER      NOT NULL,
    PRIMARY KEY (installation, source_table, source_key)
);
