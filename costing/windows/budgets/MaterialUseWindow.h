#pragma once
// The two lists of the budget's material use, each a read-only grid with its
// Excel button, read again at each activation:
// - "مصرفي مواد اوليه طبق بودجه" (Form_report_masrafi_mavad_bodjeh): each
//   budget material with the quantity the year's budget consumes
//   (masrafi_mavad) and its value at the budget price;
// - "مواد مصرفي در محصول" (Form_mavad_masrafi_dar_mahsool): every
//   formulation line of the year with the product's budgeted output and the
//   standard consumption and waste it gives.

#include "DataSet.h"
#include "windows/kit/KitWindow.h"

#include <functional>

class QPushButton;
class QTableView;

class TForm_material_use : public KitWindow {
    Q_OBJECT
public:
    /// What sets one list apart: its name, caption and button, the column
    /// titles, the reading of the year and the window's size.
    struct Kind {
        QString name;
        QString caption;
        QString exportCaption;
        QList<std::pair<const char *, QString>> titles;
        std::function<void(DataSet &, const QSqlDatabase &, const QString &)> read;
        bool fitColumns = false;
        int width = 700;
    };
    static Kind budgetReport();
    static Kind inProducts();

    explicit TForm_material_use(Kind kind, QWidget *parent = nullptr);

    DataSet q{QStringLiteral("q")};
    void reload();

    QPushButton *BitBtn1 = nullptr; // export
    QTableView *DBGrid1 = nullptr;

protected:
    void activated() override;
    void closeEvent(QCloseEvent *event) override;

private:
    Kind m_kind;
};

// The two lists under the class names the feature index gives them.
class TForm_report_masrafi_mavad_bodjeh : public TForm_material_use {
    Q_OBJECT
public:
    explicit TForm_report_masrafi_mavad_bodjeh(QWidget *parent = nullptr) : TForm_material_use(budgetReport(), parent)
    {}
};
class TForm_mavad_masrafi_dar_mahsool : public TForm_material_use {
    Q_OBJECT
public:
    explicit TForm_mavad_masrafi_dar_mahsool(QWidget *parent = nullptr) : TForm_material_use(inProducts(), parent) {}
};
