#pragma once
// Shared set-up of the production-sheet, consignment and production-report
// tests: detail accounts, sheets and their lines written straight into the
// tables.

#include "AnsweringTest.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "production/ProductionSheets.h"
#include "ui/MessageService.h"

class ProductionTest : public AnsweringTest {
protected:
    static constexpr int Y = 1403;

    void account(qint64 code, const QString &name, const QString &year = Year,
                 const QString &group = QStringLiteral("3"))
    {
        Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (?, ?, ?, ?)"),
                 {code, year, name, group});
    }
    /// A sheet stored through the rules; returns its number.
    qint64 sheet(qint64 product, qint64 party, const QString &date, double qty, int year = Y,
                 const QString &productName = QStringLiteral("محصول"))
    {
        ProductionSheets::Head h;
        h.product = product;
        h.productName = productName;
        h.party = party;
        h.date = date;
        h.qty = Quantity::fromDouble(qty);
        return ProductionSheets::create(db, year, h);
    }
};
