// A generated cost year for the costing benchmarks: 1,000,000 voucher lines
// of which 300,000 fall on 220 cost centres (wage and overhead accounts, all
// twelve months, some with a correction date), the others on 2,000 other
// detail accounts; 150 sending (service) centres with 20 cost accounts, each
// sender with allocation quantities for every later centre (21,675 j4 rows)
// by year and month; 70 producing centres with 100 cost accounts under three
// general accounts; approved budgets; 100 products in the producing centres
// with monthly times and outputs; 300 materials with monthly prices and
// consumption; and one product of 30 formulation lines. Generated once per
// database; later runs reuse it.
#pragma once

#include "BenchSupport.h"
#include "db/Database.h"

#include <QString>
#include <cstdio>

namespace CostingYear {

constexpr int Year = 1403;
inline const QString YearText = QStringLiteral("1403");
constexpr int Centres = 220;
constexpr int Senders = 150;
constexpr int Lines = 1000000;
constexpr int CentreLines = 300000;
constexpr int Products = 100;
constexpr int Materials = 300;
/// Cost accounts of the sending (type 2) and the producing (type 3) centres.
constexpr int SenderAccounts = 20;
constexpr int ProducerAccounts = 100;
/// The product with the 30-line formulation, made in every month.
inline const QString CostedProduct = QStringLiteral("500000");

inline QString centre(int i) { return QStringLiteral("%1").arg(10000 + i, 5, 10, QLatin1Char('0')); }
inline QString product(int i) { return QString::number(500000 + i); }
inline QString material(int i) { return QString::number(700000 + i); }
/// A producing centre (after the senders) of a product.
inline QString producer(int p) { return centre(Senders + p % (Centres - Senders)); }
inline int typeOfCentre(int i) { return i < Senders ? 2 : 3; }
inline int accountsOfType(int type) { return type == 2 ? SenderAccounts : ProducerAccounts; }
/// The k-th cost account of a centre type: 8200.. for senders; 8300.. for
/// producers, the hundred spread over the general accounts 83, 84 and 85.
inline QString account(int type, int k)
{
    if (type == 2)
        return QString::number(8200 + k);
    return QString::number(8300 + (k / 34) * 100 + k % 34);
}

inline void generate(const QSqlDatabase &db)
{
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = ?"), {YearText}).toInt() == Lines &&
        Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM j1 WHERE r_year = ?"), {Year}).toInt() == Centres &&
        Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM moein WHERE r_year = ?"), {YearText}).toInt() ==
            SenderAccounts + ProducerAccounts + 20)
        return;
    std::printf("generating the cost year: %d lines, %d centres ...\n", Lines, Centres);
    std::fflush(stdout);
    TransactionGuard tx(db);
    for (const char *t : {"mas_doc", "moein", "kol", "accountent", "j1", "j4", "j3", "j33", "bodjeh_tolid", "time_jazb",
                          "bodjeh_mavad", "masrafi_mavad_dar_markaze_hazineh", "mavad_masrafi"})
        Db::exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(t));
    {
        // accounts: half wage (type 1), half overhead (type 2) for each centre
        // type, and 20 other accounts
        Db::BulkWriter w(db, QStringLiteral("moein"), Bench::columns("r_year, code, moein, type_moein, type_hazineh"));
        for (int type : {2, 3})
            for (int k = 0; k < accountsOfType(type); ++k)
                w.add({YearText, account(type, k), QStringLiteral("هزينه %1").arg(k), type,
                       k < accountsOfType(type) / 2 ? 1 : 2});
        for (int k = 0; k < 20; ++k)
            w.add({YearText, QString::number(1100 + k), QStringLiteral("حساب"), QVariant(), QVariant()});
        w.finish();
        Db::BulkWriter g(db, QStringLiteral("kol"), Bench::columns("r_year, code, kol"));
        for (int general : {11, 82, 83, 84, 85})
            g.add({YearText, QString::number(general), QStringLiteral("کل %1").arg(general)});
        g.finish();
    }
    {
        Db::BulkWriter a(db, QStringLiteral("accountent"), Bench::columns("code, r_year, name, tafgroup"));
        for (int i = 0; i < Centres; ++i)
            a.add({10000 + i, YearText, QStringLiteral("مرکز %1").arg(i), QStringLiteral("4")});
        a.finish();
        Db::BulkWriter c(db, QStringLiteral("j1"),
                         Bench::columns("r_year, markaz_hazineh, type_tashim, olaviat, type_moein"));
        for (int i = 0; i < Centres; ++i)
            c.add({Year, centre(i), i < Senders ? 1 + i % 6 : 0, i + 1, typeOfCentre(i)});
        c.finish();
        QStringList cols{QStringLiteral("r_year"), QStringLiteral("markaz_hazineh"),
                         QStringLiteral("markaz_hazineh_jazb_konandeh"), QStringLiteral("meghdar"),
                         QStringLiteral("olaviat")};
        for (int m = 1; m <= 12; ++m)
            cols << QStringLiteral("m%1").arg(m);
        Db::BulkWriter q(db, QStringLiteral("j4"), cols);
        for (int s = 0; s < Senders; ++s)
            for (int r = s + 1; r < Centres; ++r) {
                QVariantList row{Year, centre(s), centre(r), qint64((1 + (s * 7 + r * 3) % 97) * 120) * 10000, r + 1};
                for (int m = 1; m <= 12; ++m)
                    row << qint64((1 + (s + r + m) % 13) * 2500 + (m * r) % 7);
                q.add(row);
            }
        q.finish();
        Db::BulkWriter b(db, QStringLiteral("bodjeh_tolid"), Bench::columns("r_year, code, markaz_hazineh, mosavab"));
        for (int i = 0; i < Centres; ++i) {
            const int type = typeOfCentre(i);
            for (int k = 0; k < accountsOfType(type); k += 3)
                b.add({Year, account(type, k), centre(i), qint64(1000000 + i * 1000 + k) * 10000 + 5000});
        }
        b.finish();
    }
    {
        Db::BulkWriter w(db, QStringLiteral("mas_doc"),
                         Bench::columns("r_year, sanad_no, radif, r_date, tafsily, moein, bedehkar, bestankar, flag, "
                                        "type_sanad, sanad_eslah, date_eslah, id"));
        const int otherEvery = Lines / CentreLines; // a third of the lines on centres
        int onCentre = 0;
        for (int i = 0; i < Lines; ++i) {
            const int sanad = 2 + i / 10;
            const int month = 1 + (sanad / 700) % 12;
            const QString date = QStringLiteral("1403/%1/%2")
                                     .arg(month, 2, 10, QLatin1Char('0'))
                                     .arg(1 + sanad % 28, 2, 10, QLatin1Char('0'));
            const bool centreLine = onCentre < CentreLines && i % otherEvery == 0;
            QString tafsily, moein;
            if (centreLine) {
                const int c = (onCentre * 37) % Centres;
                tafsily = centre(c);
                const int type = typeOfCentre(c);
                moein = account(type, (onCentre / Centres) % accountsOfType(type));
                ++onCentre;
            } else {
                tafsily = QString::number(20000 + i % 2000);
                moein = QString::number(1100 + i % 20);
            }
            const qint64 amount = qint64(1000 + (i * 31) % 900000) * 10000 + (i % 3) * 5000;
            const bool corrected = i % 97 == 0;
            w.add({YearText, sanad, 1 + i % 10, date, tafsily, moein, i % 5 ? amount : 0, i % 5 ? 0 : amount,
                   QStringLiteral("2"), i % 500 == 0 ? 98 : 0, corrected ? QVariant(sanad + 1) : QVariant(),
                   corrected ? QVariant(QStringLiteral("1403/%1/15").arg(1 + (month % 12), 2, 10, QLatin1Char('0')))
                             : QVariant(),
                   i + 1});
        }
        w.finish();
    }
    {
        QStringList cols{QStringLiteral("r_year"),         QStringLiteral("code"),        QStringLiteral("name"),
                         QStringLiteral("markaz_hazineh"), QStringLiteral("time_bodjeh"), QStringLiteral("tolid"),
                         QStringLiteral("time_unit"),      QStringLiteral("vahed"),       QStringLiteral("olaviat")};
        for (int m = 1; m <= 12; ++m)
            cols << QStringLiteral("time%1").arg(m) << QStringLiteral("tolid%1").arg(m);
        Db::BulkWriter t(db, QStringLiteral("time_jazb"), cols);
        for (int p = 0; p < Products; ++p) {
            QVariantList row{YearText, product(p), QStringLiteral("محصول %1").arg(p), producer(p), 12000.0, 1200.0, 8.0,
                             1,        p + 1};
            for (int m = 1; m <= 12; ++m)
                row << 1000.0 + p << 100.0 + (p + m) % 10;
            t.add(row);
        }
        t.finish();
        QStringList mcols{QStringLiteral("r_year"), QStringLiteral("code"), QStringLiteral("name"),
                          QStringLiteral("vahed"), QStringLiteral("price")};
        for (int m = 1; m <= 12; ++m)
            mcols << QStringLiteral("fi%1").arg(m);
        Db::BulkWriter b(db, QStringLiteral("bodjeh_mavad"), mcols);
        for (int i = 0; i < Materials; ++i) {
            QVariantList row{YearText, material(i), QStringLiteral("ماده %1").arg(i), 1, qint64(5000 + i) * 10000};
            for (int m = 1; m <= 12; ++m)
                row << qint64(5000 + i + m * 10) * 10000;
            b.add(row);
        }
        b.finish();
        QStringList ccols{QStringLiteral("r_year"), QStringLiteral("code"), QStringLiteral("markaz_hazineh")};
        for (int m = 1; m <= 12; ++m)
            ccols << QStringLiteral("m%1").arg(m);
        Db::BulkWriter c(db, QStringLiteral("masrafi_mavad_dar_markaze_hazineh"), ccols);
        for (int i = 0; i < Materials; ++i)
            for (int k = 0; k < 5; ++k) {
                QVariantList row{Year, material(i), centre(Senders + (i + k * 10) % (Centres - Senders))};
                for (int m = 1; m <= 12; ++m)
                    row << 10.0 + (i + m + k) % 17;
                c.add(row);
            }
        c.finish();
        Db::BulkWriter f(db, QStringLiteral("mavad_masrafi"),
                         Bench::columns("r_year, code_mahsool, line_no, type_kala, code, name, meghdar, pert"));
        for (int p = 0; p < Products; ++p) {
            const int lines = p == 0 ? 30 : 5;
            for (int l = 0; l < lines; ++l)
                f.add({YearText, product(p), l + 1, QStringLiteral("1"), material((p * 7 + l * 11) % Materials),
                       QStringLiteral("ماده"), 1.0 + l % 4, 0.1});
        }
        f.finish();
    }
    tx.commit();
    // As the server's statistics would stand on a database in use.
    Db::exec(db, Db::isPostgres(db) ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

/// Opens the costing benchmarks' database (the SQLite file of the options or
/// the PostgreSQL database lodrin_bench_costing), says which, and generates
/// the year when it is not there yet: both costing benchmarks share it.
inline QSqlDatabase open(const Bench::Options &o)
{
    const QString name = QStringLiteral("lodrin_bench_costing");
    QSqlDatabase db = Bench::open(o, name, true);
    std::printf("database: %s\n", qPrintable(Bench::where(o, name)));
    generate(db);
    return db;
}

} // namespace CostingYear
