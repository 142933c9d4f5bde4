-- Reference rows that a new database needs and that no window writes:
-- account, subsidiary and expense types, voucher types, the statement list
-- with the management-cost rows of statement -1, the day numbers of the
-- day-count layout and the single settings row.
--
-- Quoted columns: none.

-- General-account types; code 2 (permanent) is carried into the next
-- year's opening voucher.
INSERT INTO type_kol (code, name) VALUES (1, 'موقت');
INSERT INTO type_kol (code, name) VALUES (2, 'دائمي');

-- Subsidiary-account types = cost-centre types.
INSERT INTO type_moein (code, name) VALUES (2, 'خدماتي');
INSERT INTO type_moein (code, name) VALUES (3, 'توليدي');
INSERT INTO type_moein (code, name) VALUES (5, 'اداري تشکيلاتي');

-- Expense kinds read by the cost computations.
INSERT INTO type_hazineh (code, name) VALUES (1, 'دستمزد مستقيم');
INSERT INTO type_hazineh (code, name) VALUES (2, 'سربار مستقيم');

-- Reserved voucher types.
INSERT INTO type_sanad (code, sharh) VALUES (0, 'سند عادي');
INSERT INTO type_sanad (code, sharh) VALUES (1, 'سند سيستمهاي فرعي');
INSERT INTO type_sanad (code, sharh) VALUES (98, 'سند افتتاحيه');
INSERT INTO type_sanad (code, sharh) VALUES (99, 'سند اختتاميه');

-- Statements. The list is never edited by the program; the rows of each
-- statement are maintained in the formula window.
INSERT INTO list_sorathaye_mali (code, name) VALUES (-1, 'هزينه هاي مديريتي قيمت تمام شده');
INSERT INTO list_sorathaye_mali (code, name) VALUES (1, 'ترازنامه');
INSERT INTO list_sorathaye_mali (code, name) VALUES (2, 'صورت سود و زيان');

-- Management costs spread over products by the product cost price, in this
-- order. Their account formulas depend on the company's chart and are left
-- empty for the user to enter in the formula window.
INSERT INTO rize_sorat_mali (code_sorat_mali, radif, name, zarib, formol, r_right, r_left, sum_radif)
    VALUES (-1, 1, 'هزينه هاي اداري تشکيلاتي', 1, '', TRUE, FALSE, TRUE);
INSERT INTO rize_sorat_mali (code_sorat_mali, radif, name, zarib, formol, r_right, r_left, sum_radif)
    VALUES (-1, 2, 'هزينه هاي توزيع و فروش', 1, '', TRUE, FALSE, TRUE);
INSERT INTO rize_sorat_mali (code_sorat_mali, radif, name, zarib, formol, r_right, r_left, sum_radif)
    VALUES (-1, 3, 'هزينه هاي مالي', 1, '', TRUE, FALSE, TRUE);
INSERT INTO rize_sorat_mali (code_sorat_mali, radif, name, zarib, formol, r_right, r_left, sum_radif)
    VALUES (-1, 4, 'ساير هزينه ها', 1, '', TRUE, FALSE, TRUE);

-- Day numbers of the vertical day-count layout.
INSERT INTO roz (roz) VALUES (1);
INSERT INTO roz (roz) VALUES (2);
INSERT INTO roz (roz) VALUES (3);
INSERT INTO roz (roz) VALUES (4);
INSERT INTO roz (roz) VALUES (5);
INSERT INTO roz (roz) VALUES (6);
INSERT INTO roz (roz) VALUES (7);
INSERT INTO roz (roz) VALUES (8);
INSERT INTO roz (roz) VALUES (9);
INSERT INTO roz (roz) VALUES (10);
INSERT INTO roz (roz) VALUES (11);
INSERT INTO roz (roz) VALUES (12);
INSERT INTO roz (roz) VALUES (13);
INSERT INTO roz (roz) VALUES (14);
INSERT INTO roz (roz) VALUES (15);
INSERT INTO roz (roz) VALUES (16);
INSERT INTO roz (roz) VALUES (17);
INSERT INTO roz (roz) VALUES (18);
INSERT INTO roz (roz) VALUES (19);
INSERT INTO roz (roz) VALUES (20);
INSERT INTO roz (roz) VALUES (21);
INSERT INTO roz (roz) VALUES (22);
INSERT INTO roz (roz) VALUES (23);
INSERT INTO roz (roz) VALUES (24);
INSERT INTO roz (roz) VALUES (25);
INSERT INTO roz (roz) VALUES (26);
INSERT INTO roz (roz) VALUES (27);
INSERT INTO roz (roz) VALUES (28);
INSERT INTO roz (roz) VALUES (29);
INSERT INTO roz (roz) VALUES (30);
INSERT INTO roz (roz) VALUES (31);

-- The single settings row: voucher lock free, legal books at 26 lines a
-- page and full detail, simple invoice layout, fiscal years ending on the
-- last day of Esfand (12/29), and the access code of the hidden edit modes
-- and the price-list import.
INSERT INTO setting (k, sanad, month_end, pagedaftarroznameh, pagedaftarkol, typedaftarnevisi,
                     factorForosh, access_code)
    VALUES ('1', FALSE, '12/29', 26, 26, 0, '0', '36079945831');
