#pragma once
// The detail card: the voucher lines of a range of detail accounts with the
// running balance of each.

#include "RangeCardWindow.h"

class TForm_kart_tafzil : public RangeCardWindow {
    Q_OBJECT
public:
    explicit TForm_kart_tafzil(QWidget *parent = nullptr);

protected:
    void run(const QSqlDatabase &db, const QString &first, const QString &last, const QString &date1,
             const QString &date2) override;
};
