-- Fixed assets: the asset states and one card per asset and fiscal year.

-- Asset states; cards in a state with mohasebeh 1 take part in the
-- depreciation run. Shipped rows; no window writes them.
CREATE TABLE amvalVazeiat (
    code      INTEGER NOT NULL PRIMARY KEY,
    Name      VARCHAR(100),
    mohasebeh INTEGER
);
INSERT INTO amvalVazeiat (code, Name, mohasebeh) VALUES (1, 'در حال بهره برداري', 1);
INSERT INTO amvalVazeiat (code, Name, mohasebeh) VALUES (2, 'تمام استهلاک شده', 0);
INSERT INTO amvalVazeiat (code, Name, mohasebeh) VALUES (3, 'فروخته شده', 0);
INSERT INTO amvalVazeiat (code, Name, mohasebeh) VALUES (4, 'اسقاط شده', 0);

-- Asset cards: numbered from 1 within each fiscal year. Money columns hold
-- ten-thousandths of a rial.
CREATE TABLE amval (
    r_year                     INTEGER NOT NULL,
    Rno                        INTEGER NOT NULL,
    kalaCode                   VARCHAR(14),
    pelak                      VARCHAR(50),
    name                       VARCHAR(200),
    Unit                       INTEGER,
    moein                      INTEGER,
    EstehlakType               INTEGER,
    Nerkh                      DOUBLE PRECISION,
    DateEijad                  VARCHAR(10),
    SanadEijad                 INTEGER,
    DateSanadEijad             VARCHAR(10),
    DateBahrehBardari          VARCHAR(10),
    SanadBahrehBardari         INTEGER,
    DateSanadBahrehBardari     VARCHAR(10),
    DateHazf                   VARCHAR(10),
    SanadHazf                  INTEGER,
    DateSanadHazf              VARCHAR(10),
    Price                      BIGINT,
    EstehlakAnbashtehAvalDoreh BIGINT,
    DateMohasebehEstehlak      VARCHAR(10),
    EstehlahTayeDoreh          BIGINT,
    MarkazHazineh              INTEGER,
    tahvilGirandeh             INTEGER,
    Vazeiat                    INTEGER,
    TafsilAmval                INTEGER,
    moeinbed                   INTEGER,
    moeinbes                   INTEGER,
    PRIMARY KEY (r_year, Rno)
);
CREATE INDEX amval_year_state ON amval (r_year, Vazeiat);
