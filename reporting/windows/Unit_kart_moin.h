#pragma once
// The subsidiary card: the voucher lines of a range of subsidiary accounts
// with running balance and quantities.

#include "RangeCardWindow.h"

class TForm_kart_moin : public RangeCardWindow {
    Q_OBJECT
public:
    explicit TForm_kart_moin(QWidget *parent = nullptr);

protected:
    void run(const QSqlDatabase &db, const QString &first, const QString &last, const QString &date1,
             const QString &date2) override;
};
