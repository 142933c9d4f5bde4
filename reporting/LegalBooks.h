#pragma once
// The legal books: the journal ("دفتر روزنامه") of the fiscal year from its
// first voucher up to a date, cut into numbered pages with carried totals,
// and the general ledger ("دفتر کل") posted from it, one book per general
// account, again cut into pages.
//
// The journal is worked out in memory from two reads of the year (the
// voucher heads, and the lines or their sums per voucher and account); the
// ledger is posted from it row by row as it is written, and each row is
// written once. The shared work tables roznameh, daftar_kol and
// pageOfdaftar are emptied and written in one transaction that holds their
// named lock, and the journal's print is taken from the rows written (with
// the values a read of them gives): two users' preparations take turns and
// each prints its own run; a failure leaves the books as they were.
//
// Order: vouchers by number, lines by row number, accounts by code and each
// account's postings in journal order; the rows carry their place in `seq`.

#include "ReportRows.h"
#include "WorkTables.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace LegalBooks {

/// The journal's granularity (setting.typedaftarnevisi).
enum class Granularity {
    Lines = 0,      // "ريز اسناد": every voucher line
    Subsidiary = 1, // "خلاصه براي حساب معين": one line per subsidiary account and side
    General = 2,    // "خلاصه براي حساب کل": one line per general account and side
};

struct Settings {
    int journalPage = 26; // pagedaftarroznameh
    int ledgerPage = 26;  // pagedaftarkol
    Granularity granularity = Granularity::Lines;
};
/// The settings row's page sizes (26 when empty or not positive) and
/// granularity (ريز اسناد when empty or unknown).
Settings readSettings(const QSqlDatabase &db);

struct Request {
    QString year;
    QString fromDate, toDate; // checked dates
    Settings settings;
};

struct Outcome {
    int journalRows = 0, ledgerRows = 0;
    int journalPages = 0, ledgerPages = 0;
    QList<int> printPages; // journal pages holding a voucher of the period
};

/// gauge 1: vouchers, then general accounts; gauge 2: rows of one account.
using Progress = std::function<void(int gauge, int done, int total)>;

/// The datasets of a print.
struct Print {
    ReportRows rows{QStringLiteral("p_roznameh")};
    ReportRows pages{QStringLiteral("p_pageOfdaftar")};
};

/// calculateRozname: prepares both books and the journal pages to print.
/// `journal`, when given, receives the rows of those pages as written.
/// `inside` runs before the transaction commits.
Outcome calculateRozname(const QSqlDatabase &db, const Request &request, const Progress &progress = {},
                         const WorkTables::Waiting &waiting = {}, Print *journal = nullptr,
                         const std::function<void()> &inside = {});

/// printKol: every ledger page becomes a page to print; `ledger` receives
/// the ledger rows (dataset p_daftar_kol) and the pages.
void printKol(const QSqlDatabase &db, Print &ledger, const WorkTables::Waiting &waiting = {});

/// The hand-over row of a preparation.
QVariantMap handOver(const QString &today, const QString &fromDate, const QString &toDate, const QString &companyName,
                     const QString &companyLastName);

/// Template names.
QString journalTemplate();
QString ledgerTemplate();

} // namespace LegalBooks
