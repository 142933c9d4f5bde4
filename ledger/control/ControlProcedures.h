#pragma once
// The database procedures of the control and temporary registration, the
// voucher review and the final registration, as functions on the caller's
// connection. Years are the four-character text of the ledger tables;
// numbers and dates are typed; every value is bound.
//
// The writing procedures change only vouchers in the state they are meant
// for and return how many heads they moved; they open no transaction of
// their own beyond joining the caller's (callers wrap them in one).

#include "core/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

/// A voucher that a user holds for entry or editing (`list_asnad.personal`
/// set).
struct HeldVoucher {
    int number = 0;
    QString date;
    QString flag;
    QVariant sanad1;
    QVariant sanad2;
    QString personal; // the holder's user code
};
/// list_asnad_insert_or_edit: the heads of the range that a user is
/// inserting or editing at this moment, by number.
QVector<HeldVoucher> list_asnad_insert_or_edit(const QSqlDatabase &db, const QString &year, int from, int to);

/// A voucher line as the control examines it.
struct ControlLine {
    int radif = 0;
    QString moein;
    QString tafsily;
};
/// mas_doc_for_sanad_sodor: the lines of one voucher, by line number.
QVector<ControlLine> mas_doc_for_sanad_sodor(const QSqlDatabase &db, const QString &year, int number);

/// sanad_faged_radif: how many vouchers of the range have no line.
int sanad_faged_radif(const QSqlDatabase &db, const QString &year, int from, int to);

/// control_and_enteghal: moves the issued vouchers of the range, heads and
/// lines, to the temporary state. Vouchers in any other state are left as
/// they are. Returns the number of heads moved.
int control_and_enteghal(const QSqlDatabase &db, const QString &year, int from, int to);

/// control_and_vakahi: returns a temporary or confirmed voucher, head and
/// lines, to the issued state. Returns 1 when it was moved, 0 otherwise.
int control_and_vakahi(const QSqlDatabase &db, const QString &year, int number);

/// A voucher's number and date.
struct VoucherStamp {
    int number = 0;
    QString date;
};
/// small_date_sanad: the last temporary voucher (by date, then number) of
/// the year whose number is not above `upTo`; nullopt when none.
std::optional<VoucherStamp> small_date_sanad(const QSqlDatabase &db, const QString &year, qint64 upTo);

/// tedad_asnad_for_year: how many vouchers of the year in the state are
/// dated up to the day (inclusive).
int tedad_asnad_for_year(const QSqlDatabase &db, const QString &year, const QString &flag, const QString &date);

/// A confirmed head as the final registration takes it.
struct ConfirmedHead {
    int number = 0;
    QString date;
    QVariant sanad2; // a number it had before a move (text), null when none
    QVariant personal;
};
/// list_asnad_for_asnad_taeid: the confirmed heads dated up to the day, in
/// the order in which they are numbered: by date, then by number.
QVector<ConfirmedHead> list_asnad_for_asnad_taeid(const QSqlDatabase &db, const QString &year, const QString &date);

/// A line as the final registration renumbers it.
struct FinalLine {
    int radif = 0;
    QVariant sanad2; // sanad_2
};
/// mas_doc_for_sanad_taeid: the lines of one voucher, by line number.
QVector<FinalLine> mas_doc_for_sanad_taeid(const QSqlDatabase &db, const QString &year, int number);
