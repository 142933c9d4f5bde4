/*
 * Prepares a billing database for the sales invoice tests and builds inputs that the invoice rules
 * accept. The base set-up runs first, then the settings, accounts, details and warehouses are
 * written, so a test starts with the references its inputs name. A test takes a ready input,
 * changes a field or two where needed, and saves it. Lines need a saved head, because addLine
 * works on the number that newInvoice returns.
 */
#pragma once
// Sales invoices on a fresh database: the posting accounts in the settings,
// a buyer of the persons group (detail 200, person row), an item detail
// account (group 6), a warehouse that sells and one that does not, and helpers that
// save heads and lines through the rules.

#include "billing_fixture.h"
#include "invoices/InvoiceTexts.h"
#include "invoices/Invoices.h"

#include <QSqlQuery>

class InvoiceTest : public BillingTest {
protected:
    // Both ends belong to the year: the head tests save on these two days and expect a refusal
    // just outside them.
    static inline const Invoices::YearRange Range{QStringLiteral("1403/01/01"), QStringLiteral("1403/12/29")};
    static inline const QString User = QStringLiteral("10001");

    void SetUp() override
    {
        BillingTest::SetUp();
        applySettings();
        for (const auto &a : PostingAccounts)
            subsidiary(QLatin1String(a.second));
        detail(200, QStringLiteral("2"), QStringLiteral("علی رضایی"));
        detail(601, QStringLiteral("6"), QStringLiteral("کالای الف"));
        // Detail 300 exists but lies in group 3, and the head tests expect it to be refused as a
        // buyer.
        detail(300, QStringLiteral("3"), QStringLiteral("حمل و نقل"));
        // The email is not part of what headInput fills, so a test can tell whether an edit of the
        // head leaves it alone.
        Db::exec(db, QStringLiteral("INSERT INTO acc (r_year, code, name, lastName, email) VALUES (?, 200, ?, ?, ?)"),
                 {Year.toInt(), QStringLiteral("علی"), QStringLiteral("رضایی"), QStringLiteral("a@b")});
        Db::exec(db, QStringLiteral("INSERT INTO anbar (code, name, forosh) VALUES (1, ?, ?)"),
                 {QStringLiteral("انبار مرکزی"), true});
        Db::exec(db, QStringLiteral("INSERT INTO anbar (code, name, forosh) VALUES (2, ?, ?)"),
                 {QStringLiteral("انبار مواد"), false});
    }

    // Setting key first, account code second. SetUp and applySettings both walk this list, so a
    // pair added here gets its account and its setting together.
    static inline const QList<QPair<const char *, const char *>> PostingAccounts = {
        {"hesabdaryafti", "1301"},
        {"takfifDaramad", "6201"},
        {"takhfifforosh", "6202"},
        {"Daramad", "6101"},
        {"forosh", "6102"},
        {"taxdaryafti", "2401"},
        {"bedehkarSayerHazinehhaFactor", "1302"},
        {"bestankarSayerHazinehhaFactor", "2402"}};
    /// The persons groups and the posting accounts in the settings in effect.
    static void applySettings()
    {
        // The changes are made on a copy and take effect with setCurrent at the end.
        Settings s = Settings::current();
        s.setValue(QStringLiteral("hagighi"), QStringLiteral("2"));
        s.setValue(QStringLiteral("personal"), QStringLiteral("3"));
        for (const auto &a : PostingAccounts)
            s.setValue(QLatin1String(a.first), QLatin1String(a.second));
        Settings::setCurrent(s);
    }
    Invoices::HeadInput headInput(const QString &buyer = QStringLiteral("200"))
    {
        Invoices::HeadInput in;
        in.isNew = true;
        // The number is read, not reserved: two inputs built before a save carry the same one.
        in.number = QString::number(Invoices::nextNumber(db, Year));
        in.date = QStringLiteral("1403/02/10");
        in.buyer = buyer;
        in.firstName = QStringLiteral("علی");
        in.lastName = QStringLiteral("رضایی");
        in.naCode = QStringLiteral("123");
        in.tel = QStringLiteral("021555");
        in.mobile = QStringLiteral("0912");
        in.address = QStringLiteral("تهران");
        in.saleTypeText = QStringLiteral("نقدی");
        in.note = QStringLiteral("-");
        return in;
    }
    int newInvoice(const QString &date = QStringLiteral("1403/02/10"))
    {
        Invoices::HeadInput in = headInput();
        in.date = date;
        // The last argument is the user's yes; with false the save returns its question and writes
        // no head.
        const Invoices::HeadSaved saved = Invoices::saveHead(db, Year, Range, in, true);
        EXPECT_TRUE(saved.saved);
        return saved.number;
    }
    Invoices::LineInput serviceLine(const QString &qty, const QString &fi,
                                    const QString &discount = QStringLiteral("0"),
                                    const QString &tax = QStringLiteral("0"))
    {
        // Figures stay text, as typed, so their parsing is exercised too. The code is left unset,
        // since a service line gets its line number as code.
        Invoices::LineInput l;
        l.service = true;
        l.source = InvoiceText::Services;
        l.description = QStringLiteral("نصب");
        l.quantity = qty;
        l.unitPrice = fi;
        l.discount = discount;
        l.tax = tax;
        return l;
    }
    Invoices::LineInput goodsLine(const QString &qty, const QString &fi, const QString &discount = QStringLiteral("0"),
                                  const QString &tax = QStringLiteral("0"))
    {
        Invoices::LineInput l = serviceLine(qty, fi, discount, tax);
        l.service = false;
        l.source = QStringLiteral("انبار مرکزی");
        l.code = QStringLiteral("1100001");
        l.description = QStringLiteral("کالای الف");
        l.unit = QStringLiteral("عدد");
        l.itemDetail = QStringLiteral("601");
        return l;
    }
    // Returns the line's number within the invoice, counted from 1.
    int addLine(int invoice, const Invoices::LineInput &l) { return Invoices::saveLine(db, Year, invoice, l); }
    qint64 rials(const QString &sql, const QVariantList &binds) const
    {
        return Money::fromDb(Db::scalar(db, sql, binds)).wholeRials();
    }
};
