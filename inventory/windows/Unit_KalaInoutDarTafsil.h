#pragma once
// The item movement summaries: quantities of the ticked receipt and issue
// types item by item, one column per detail account within a date range
// ("گزارش خلاصه وارده یا صادره اقلام برای هر تفصیل") or per month of the
// year ("گزارش خلاصه وارده یا صادره اقلام برای دوره زمانی").

#include "StockWindows.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class MovementSummaryWindow : public StockWindow {
    Q_OBJECT
public:
    MovementSummaryWindow(const QString &instanceName, const QString &caption, bool byMonth, QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    QList<QCheckBox *> receipts, issues;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr; // from and to date (detail-account summary)
    QPushButton *BitBtn1 = nullptr;               // "آماده سازی"
    QPushButton *BitBtn2 = nullptr;               // Excel
    QTableView *DBGrid1 = nullptr;
    ReportRows rows{QStringLiteral("summary")};

    void BitBtn1Click();

protected:
    void prepare() override;

private:
    bool m_byMonth;
};

class TFormKalaInoutDarTafsil : public MovementSummaryWindow {
    Q_OBJECT
public:
    explicit TFormKalaInoutDarTafsil(QWidget *parent = nullptr);
};

class TFormKalaInoutDarmonth : public MovementSummaryWindow {
    Q_OBJECT
public:
    explicit TFormKalaInoutDarmonth(QWidget *parent = nullptr);
};
