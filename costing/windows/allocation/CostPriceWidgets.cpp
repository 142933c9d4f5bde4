/*
 * Shared building blocks of the cost-price windows: the row of product and centre boxes, the
 * labels that hold the period, plain tables, name lookups and printing. Codes and names sit in
 * separate combo boxes linked only by index, so whatever fills them must add to both or to
 * neither. A window makes the row, fills the products, and on a choice shows the product's unit
 * and name and reloads its centres.
 */
#include "CostPriceWidgets.h"

#include "CostPriceTexts.h"
#include "DataSet.h"
#include "HandOver.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "windows/kit/Controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTableWidget>

using namespace CostPriceText;

namespace CostPriceWidgets {

// Creates the controls and stores them through the members of row. The returned layout has no
// parent yet; the caller has to place it in the window's layout.
QHBoxLayout *makeChoice(QWidget *window, const ChoiceRow &row)
{
    row.code = Kit::Named(new QComboBox(window), QStringLiteral("ComboBox1"), ColCode);
    // Only the product code can be typed; the other boxes offer just their lists.
    row.code->setEditable(true);
    row.name = Kit::Named(new QComboBox(window), QStringLiteral("ComboBox2"), ColName);
    row.centre = Kit::Named(new QComboBox(window), QStringLiteral("ComboBox3"), CentreCode);
    row.centreName = Kit::Named(new QComboBox(window), QStringLiteral("ComboBox4"), CentreName);
    row.unit = Kit::Label(window, QStringLiteral("sharh_vahed"));
    auto *top = new QHBoxLayout;
    top->addWidget(Kit::Label(window, QStringLiteral("Label2"), ColCode));
    top->addWidget(row.code);
    top->addWidget(row.name, 1);
    top->addWidget(row.unit);
    top->addSpacing(20);
    top->addWidget(Kit::Label(window, QStringLiteral("Label3"), CentreCode));
    top->addWidget(row.centre);
    top->addWidget(Kit::Label(window, QStringLiteral("Label4"), CentreName));
    top->addWidget(row.centreName, 1);
    return top;
}

void followNames(QComboBox *names, QComboBox *codes)
{
    // activated fires for a choice by the user, not for setCurrentIndex, so setting the name from
    // code does not come back here. With codes as the context object, the connection ends when
    // that box is destroyed.
    QObject::connect(names, &QComboBox::activated, codes, [codes](int index) {
        if (index >= 0 && index < codes->count())
            codes->setCurrentIndex(index);
    });
}

// Appends without clearing, so a second call on filled boxes would list the products twice.
void fillProducts(const DataSet &products, QComboBox *codes, QComboBox *names)
{
    QStringList seen;
    for (int r = 0; r < products.rowCount(); ++r) {
        const QString code = products.value(r, QStringLiteral("code")).toString();
        // Skipping the whole row keeps both boxes in step. Codes A, B, A and an empty one give A
        // and B, with the name from the first A row.
        if (code.isEmpty() || seen.contains(code))
            continue;
        seen << code;
        codes->addItem(code);
        names->addItem(products.value(r, QStringLiteral("name")).toString());
    }
}

void showProduct(const DataSet &products, const QString &product, const ChoiceRow &row)
{
    const int found = products.find(QStringLiteral("code"), product);
    row.unit->setText(found >= 0 ? unitName(products.value(found, QStringLiteral("vahed"))) : QString());
    // Keeps the name box from emitting signals while it is set to match the code. For a product
    // not in the list, findText gives -1, which clears the selection.
    const QSignalBlocker block(row.name);
    row.name->setCurrentIndex(row.code->findText(product));
}

void fillCentres(const QString &product, const ChoiceRow &row)
{
    // The previous product's centres must go first, as the loop only appends.
    row.centre->clear();
    row.centreName->clear();
    const QSqlDatabase db = bank()->connection();
    const QString year = GetFiscalYear();
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT markaz_hazineh FROM time_jazb WHERE r_year = ? AND code = ? ORDER BY markaz_hazineh"),
        {year, product});
    while (q.next()) {
        const QString code = q.value(0).toString();
        row.centre->addItem(code);
        // One lookup per centre. A centre without an account still adds an empty name, which keeps
        // the indexes of both boxes aligned.
        row.centreName->addItem(Db::scalar(db,
                                           QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND code = ?"),
                                           {year, code.toLongLong()})
                                    .toString());
    }
}

// The labels themselves hold the period. Text that is not a number reads as 0, so with
// leastPosition 1 three empty labels give position 1, code 0 and count 1; the code is not limited.
CostPrice::Period PeriodLabels::read(int leastPosition) const
{
    CostPrice::Period p;
    p.position = std::max(leastPosition, position->text().toInt());
    p.code = code->text().toInt();
    p.count = std::max(1, count->text().toInt());
    return p;
}

// Counterpart of read(): what is written here comes back unchanged if position and count are
// within its lower limits.
void PeriodLabels::show(const CostPrice::Period &p) const
{
    position->setText(QString::number(p.position));
    code->setText(QString::number(p.code));
    count->setText(QString::number(p.count));
}

QTableWidget *table(QWidget *parent, const QString &name, const QStringList &titles)
{
    auto *g = Kit::Named(new QTableWidget(parent), name);
    // The columns must exist before the labels are set, since titles beyond the column count are
    // ignored.
    g->setColumnCount(static_cast<int>(titles.size()));
    g->setHorizontalHeaderLabels(titles);
    g->verticalHeader()->setVisible(false);
    return g;
}

QString kindName(const QString &kind)
{
    // Kinds other than 0 and 1 are shown as they are.
    return kind == QLatin1String("0") ? QStringLiteral("نيمه ساخته")
        : kind == QLatin1String("1")  ? QStringLiteral("ماده اوليه")
                                      : kind;
}

QString unitName(const QVariant &code)
{
    // A missing unit gives an empty text without a query; converting it to a number would look up
    // unit 0 instead.
    if (code.isNull() || !code.isValid())
        return {};
    return Db::scalar(bank()->connection(), QStringLiteral("SELECT name FROM vahed WHERE code = ?"), {code.toInt()})
        .toString();
}

bool printWithHandOver(const QVariantMap &values, const QString &templateName, ReportRows &lines,
                       const ReportOutput &output, QWidget *parent)
{
    const QSqlDatabase db = bank()->connection();
    // Written before it is read back under the same user code, so the report receives the values
    // as rows of p_entegal.
    HandOver::write(db, GetUserCode().toLongLong(), values);
    ReportRows entegal(QStringLiteral("p_entegal"));
    HandOver::read(db, GetUserCode().toLongLong(), entegal);
    // Both row sets are passed by address, and entegal lives only until this function returns. The
    // lines go in under their own name, which therefore has to be the one the template uses.
    return RunReport(templateName, {}, {{lines.name(), &lines}, {QStringLiteral("p_entegal"), &entegal}}, output,
                     parent);
}

} // namespace CostPriceWidgets
