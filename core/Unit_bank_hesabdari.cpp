/*
 * Holds the shared datasets on one database connection, computes their display columns in memory
 * and keeps open lists current when data changes. The Tbank constructor registers names,
 * calculated columns and the change listener; openConnection or useConnection must then supply
 * m_db before a dataset is opened or a command is run. Start-up tables are read once, while the
 * account and voucher lists are opened for a fiscal year. Later notices arrive in changed(), which
 * reads the affected lists again. The module pointers are globals that setDataModules assigns, and
 * hooks let other libraries add their modules at that moment.
 */
#include "Unit_bank_hesabdari.h"

#include "Money.h"
#include "QueryExec.h"
#include "Procedures.h"
#include "db/DataLink.h"
#include "db/Database.h"
#include "db/Migrator.h"
#include "credentials/Credentials.h"
#include "login/LoginRules.h"

#include <QDir>
#include <exception>
#include <QSqlQuery>

namespace {
Tbank *g_bank = nullptr;
Tbank_sanati *g_bankSanati = nullptr;
// The list lives inside the function so that it is built on first use. A hook added while another
// source file's static objects are being constructed would otherwise depend on the order in which
// those objects are initialised.
QList<DataModuleHook> &dataModuleHooks()
{
    static QList<DataModuleHook> hooks;
    return hooks;
}
} // namespace

Tbank *bank() { return g_bank; }
Tbank_sanati *bank_sanati() { return g_bankSanati; }
void setDataModules(Tbank *main, Tbank_sanati *cost)
{
    // Both pointers are set before the hooks run, so a hook may already call bank() and
    // bank_sanati(). A null cost skips the hooks. The hook list is kept afterwards, so a second
    // call with a cost module runs them all again, and a hook added after this call waits for the
    // next one. A hook must not add another hook, because the loop is walking that same list.
    g_bank = main;
    g_bankSanati = cost;
    if (cost)
        for (const DataModuleHook &hook : dataModuleHooks())
            hook(cost->parent());
}

void addDataModuleHook(DataModuleHook hook) { dataModuleHooks().append(std::move(hook)); }

Tbank::Tbank(QObject *parent) : QObject(parent)
{
    // The connection string keeps the folder that was current at creation.
    m_dataLinkPath = QDir::current().filePath(QStringLiteral("Tondrel.udl"));
    // Keys are stored in lower case and dataset() lowers the name it is given, so "T_kol" and
    // "t_KOL" find the same list. Two names that differ only in case would collide, and the later
    // one would win. A dataset missing from this list cannot be found by name. The map holds
    // pointers to members, so they are valid just as long as the module.
    for (DataSet *ds : {&q_user,
                        &r_year,
                        &t_company,
                        &t_arm,
                        &t_setting,
                        &t_entegal,
                        &pi_on,
                        &TreeHesabyear,
                        &t_mahal_hazineh,
                        &t_personel,
                        &t_list_asnad,
                        &T_kol,
                        &t_moein,
                        &t_accountent,
                        &tafsily,
                        &t_type_sanad,
                        &TYPE_KOL,
                        &type_moein,
                        &type_hazineh,
                        &type_hesab,
                        &t_tafsily_group,
                        &t_accessGrade,
                        &T_formList,
                        &t_TreeTable,
                        &t_kol_m,
                        &roznameh,
                        &daftar_kol,
                        &pageOfdaftar,
                        &k,
                        &q,
                        &qtotal,
                        &acc})
        m_byName.insert(ds->name().toLower(), ds);
    // The report names are listed by hand because they cannot be derived from the dataset names:
    // p_personal, for one, leads to t_personel.
    const QList<QPair<QString, DataSet *>> reports = {{QStringLiteral("p_company"), &t_company},
                                                      {QStringLiteral("p_arm"), &t_arm},
                                                      {QStringLiteral("p_entegal"), &t_entegal},
                                                      {QStringLiteral("p_kol"), &T_kol},
                                                      {QStringLiteral("p_moein"), &t_moein},
                                                      {QStringLiteral("p_mahal_hazineh"), &t_mahal_hazineh},
                                                      {QStringLiteral("p_personal"), &t_personel},
                                                      {QStringLiteral("p_list_asnad"), &t_list_asnad},
                                                      {QStringLiteral("p_kol_m"), &t_kol_m},
                                                      {QStringLiteral("p_q"), &q},
                                                      {QStringLiteral("p_roznameh"), &roznameh},
                                                      {QStringLiteral("p_daftar_kol"), &daftar_kol},
                                                      {QStringLiteral("p_pageOfdaftar"), &pageOfdaftar}};
    for (const auto &r : reports)
        m_reports.insert(r.first.toLower(), r.second);
    setUpCalculatedFields();
    // The kinds named here are those for which changed() picks a list. A new kind needs an entry
    // here as well as a case there, or its notices never reach the switch.
    Changes::listen(this,
                    {Changes::What::AccountTree, Changes::What::GeneralAccount, Changes::What::SubsidiaryAccount,
                     Changes::What::DetailAccount, Changes::What::DetailGroups, Changes::What::VoucherTypes,
                     Changes::What::Settings, Changes::What::Voucher, Changes::What::VoucherSums,
                     Changes::What::Companies, Changes::What::UserYear},
                    [this](const Changes::Notice &notice) { changed(notice); });
}

void Tbank::changed(const Changes::Notice &notice)
{
    using Changes::What;
    QList<DataSet *> lists;
    switch (notice.what) {
    case What::AccountTree:
        lists = {&TreeHesabyear};
        break;
    case What::GeneralAccount:
        lists = {&T_kol};
        break;
    case What::SubsidiaryAccount:
        lists = {&t_moein};
        break;
    case What::DetailAccount:
        lists = {&t_accountent};
        break;
    case What::DetailGroups:
        lists = {&t_tafsily_group};
        break;
    case What::VoucherTypes:
        lists = {&t_type_sanad};
        break;
    case What::Settings:
        lists = {&t_setting};
        break;
    case What::Voucher:
        lists = {&t_list_asnad};
        break;
    case What::VoucherSums: // the general accounts count what is past the issued state
        lists = {&T_kol};
        break;
    case What::Companies:
        lists = {&t_company};
        break;
    case What::UserYear:
        lists = {&t_entegal};
        break;
    // This kind touches none of the shared lists, so the loop below has nothing to read. The
    // switch has no default label, which lets a compiler warn when a new kind has no case.
    case What::Document:
        break;
    }
    // A list that cannot be read now keeps what it held; the others are read.
    std::exception_ptr failed;
    // The const view keeps the loop from detaching, that is copying, the shared QList.
    for (DataSet *list : std::as_const(lists)) {
        try {
            readAgain(*list);
        } catch (...) {
            // When several lists fail, each failure replaces the one before it, so the caller gets
            // the last one, and only after every list has had its turn.
            failed = std::current_exception();
        }
    }
    if (failed)
        std::rethrow_exception(failed);
}

void Tbank::readAgain(DataSet &list)
{
    // A closed list is left closed: it has no rows to bring up to date, and whoever opens it later
    // reads the current ones.
    if (list.isOpen())
        list.refresh();
}

void Tbank::emptyTurnoverSummary()
{
    // The delete comes first so that the re-read finds the table already empty. If it throws,
    // t_kol_m keeps the rows it was showing. The table is the one openStartupDatasets reads into
    // t_kol_m.
    execCommand(QStringLiteral("DELETE FROM kol_movaghat"));
    readAgain(t_kol_m);
}

Tbank::~Tbank()
{
    // The global is cleared only when it still points here, so destroying an older module does not
    // unset a newer one.
    if (g_bank == this)
        g_bank = nullptr;
    // Only a connection opened by openConnection is closed here; one passed to useConnection stays
    // with its owner. The member handle is dropped first because Qt expects no QSqlDatabase copies
    // to be left when a named connection is removed.
    if (m_ownsConnection) {
        m_db = QSqlDatabase();
        Db::close(QLatin1String(ConnectionName));
    }
}

void Tbank::openConnection()
{
    const DataLink link = DataLink::read(m_dataLinkPath);
    m_db = Db::open(link, QLatin1String(ConnectionName));
    // Ownership is recorded before the migration, so the destructor still closes the connection
    // when Migrator::apply throws.
    m_ownsConnection = true;
    Migrator::apply(m_db);
    // An office's file grows for years and is never analysed otherwise. A
    // workstation that finds the file busy leaves it to the next opening.
    try {
        // Only a DbError is dropped here; the module then stays connected and usable. An exception
        // of another kind still reaches the caller.
        Db::refreshPlannerStatistics(m_db);
    } catch (const DbError &) {
    }
}

// No migration runs on this path, so the database handed in must already have the tables and
// columns the datasets ask for.
void Tbank::useConnection(const QSqlDatabase &db)
{
    m_db = db;
    m_ownsConnection = false;
}

bool Tbank::isConnected() const { return Db::isConnected(m_db); }

int Tbank::execCommand(const QString &sql, const QVariantList &binds) { return Db::execCount(m_db, sql, binds); }

void Tbank::openStartupDatasets()
{
    // Never the password hash: the user record is shown and bound by windows.
    q_user.open(m_db, LoginRules::UsersStatement());
    t_setting.open(m_db, QStringLiteral("SELECT * FROM setting"));
    t_type_sanad.open(m_db, QStringLiteral("SELECT * FROM type_sanad ORDER BY code"));
    type_hesab.open(m_db, QStringLiteral("SELECT * FROM type_hesab ORDER BY code"));
    t_company.open(m_db, QStringLiteral("SELECT * FROM company ORDER BY CoId"));
    t_kol_m.open(m_db, QStringLiteral("SELECT * FROM kol_movaghat ORDER BY code"));
}

void Tbank::openYearDatasets(const QString &year, const QString &costCentreGroup, const QString &staffGroup)
{
    // The year is bound as a number here but as text for kol below. Text that is not a number
    // gives 0 from toInt(), so it would match only rows of year 0.
    OpenQuery(TreeHesabyear, m_db, QStringLiteral("SELECT * FROM treehesabyear WHERE r_year = ?"), {year.toInt()});
    // Cost centres and staff come from the same helper query; only the group passed in tells the
    // two lists apart.
    mahal_hazineh_for_tafgroup(t_mahal_hazineh, m_db, costCentreGroup, year);
    mahal_hazineh_for_tafgroup(t_personel, m_db, staffGroup, year);
    list_asnad_for_year(t_list_asnad, m_db, year);
    OpenQuery(T_kol, m_db, QStringLiteral("SELECT * FROM kol WHERE r_year = ? ORDER BY code"), {year});
    moein_for_year(t_moein, m_db, year);
    tafsily_for_year(t_accountent, m_db, year);
    list_tafsil_tafsily_for_year(tafsily, m_db, year);
}

void Tbank::ensureLogoRow(int companyId)
{
    // An existing row is left untouched, so a stored logo survives repeated calls. The conflict
    // clause relies on a unique constraint or primary key on arm.no; without one the statement
    // itself is rejected.
    Db::exec(m_db, QStringLiteral("INSERT INTO arm (no) VALUES (?) ON CONFLICT (no) DO NOTHING"), {companyId});
}

// Codes 1 to 5 have a caption; a null, another number or text that is not a number gives an empty
// string. The captions for 2 and 3 mean debit and credit during the period, those for 4 and 5
// debit and credit at its end.
QString Tbank::natureCaption(const QVariant &mahiat)
{
    if (mahiat.isNull())
        return {};
    switch (mahiat.toInt()) {
    case 1:
        return QStringLiteral("فاقد ماهيت");
    case 2:
        return QStringLiteral("بدهکار طي دوره");
    case 3:
        return QStringLiteral("بستانکار طي دوره");
    case 4:
        return QStringLiteral("بدهکار پايان دوره");
    case 5:
        return QStringLiteral("بستانکار پايان دوره");
    default:
        return {};
    }
}

// Puts the balance on the side the account's nature calls for. With debit 300 and credit 500,
// nature 1 gives manBed 0 and manBes 200, nature 2 or 4 gives manBed -200 and manBes 0, and any
// other nature gives manBed 0 and manBes 200. A negative figure therefore means the balance runs
// against the account's nature.
Tbank::KolBalance Tbank::balanceByNature(qint64 debit, qint64 credit, const QVariant &mahiat)
{
    KolBalance b;
    b.bedeh = debit;
    b.bestan = credit;
    // A null nature becomes 0 and takes the credit branch, just as 3 and 5 do.
    const int nature = mahiat.isNull() ? 0 : mahiat.toInt();
    const qint64 diff = debit - credit;
    if (nature == 1 || nature == 2 || nature == 4) {
        // Only nature 1 changes sides with the sign. For 2 and 4 this test is true whatever the
        // difference is, which keeps a negative balance on the debit side.
        if (diff >= 0 || nature != 1) {
            b.manBed = diff;
            b.manBes = 0;
        } else {
            b.manBed = 0;
            b.manBes = credit - debit;
        }
    } else {
        b.manBed = 0;
        b.manBes = credit - debit;
    }
    return b;
}

void Tbank::calculateKol(DataSet &kol)
{
    // One grouped query for the whole chart: turnover past the issued state
    // per general account (the first two characters of the subsidiary code).
    QHash<QString, QPair<qint64, qint64>> sums;
    if (kol.rowCount() > 0) {
        // The first row's year stands for the whole list, so all rows must belong to one year, as
        // the statement in openYearDatasets ensures.
        const QString year = kol.value(0, QStringLiteral("r_year")).toString();
        QSqlQuery s =
            Db::exec(m_db,
                     QStringLiteral("SELECT substr(moein,1,2), %1, %2 FROM mas_doc "
                                    "WHERE r_year = ? AND state_group > 0 GROUP BY substr(moein,1,2)")
                         .arg(Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar"))),
                     {year});
        while (s.next())
            sums.insert(s.value(0).toString(), {Db::toInt64(s.value(1)), Db::toInt64(s.value(2))});
    }
    for (int row = 0; row < kol.rowCount(); ++row) {
        const QVariant code = kol.value(row, QStringLiteral("code"));
        // A row without a code is skipped, and its calculated columns are not set.
        if (code.isNull())
            continue;
        const QVariant mahiat = kol.value(row, QStringLiteral("mahiat"));
        // An account without turnover is missing from the hash and gets a pair of zeros. The
        // lookup is by text, so the code must be the same two characters that substr cuts:
        // subsidiary code "11005" counts towards account "11".
        const auto pair = sums.value(code.toString());
        const KolBalance b = balanceByNature(pair.first, pair.second, mahiat);
        const QString bedeh = Money::fromRaw(b.bedeh).toPlainString();
        const QString bestan = Money::fromRaw(b.bestan).toPlainString();
        // This balance is debit minus credit with its sign, whatever the nature. From 300 and 500
        // it is -200, even where man_bes shows 200. Raw amounts count ten-thousandths, so a raw
        // 15000 stands for 1.5.
        const QString mandeh = Money::fromRaw(b.bedeh - b.bestan).toPlainString();
        kol.setValue(row, QStringLiteral("sharhmahiat"), natureCaption(mahiat));
        kol.setValue(row, QStringLiteral("bedeh"), bedeh);
        kol.setValue(row, QStringLiteral("bestan"), bestan);
        kol.setValue(row, QStringLiteral("mandeh"), mandeh);
        // These three columns repeat bedeh, bestan and mandeh under a second set of names, so both
        // sets must be changed together.
        kol.setValue(row, QStringLiteral("bed"), bedeh);
        kol.setValue(row, QStringLiteral("bes"), bestan);
        kol.setValue(row, QStringLiteral("mand"), mandeh);
        // The two sides stay raw integers, since T_kol lists man_bed and man_bes among its money
        // fields; the columns above are already text.
        kol.setValue(row, QStringLiteral("man_bed"), QVariant::fromValue<qlonglong>(b.manBed));
        kol.setValue(row, QStringLiteral("man_bes"), QVariant::fromValue<qlonglong>(b.manBes));
        // While TYPE_KOL is closed, or has no matching code, the row gets a null noe_kol instead
        // of an error. It should therefore be open before the general accounts are calculated.
        const int typeRow =
            TYPE_KOL.isOpen() ? TYPE_KOL.find(QStringLiteral("code"), kol.value(row, QStringLiteral("TYPE_KOL"))) : -1;
        kol.setValue(row, QStringLiteral("noe_kol"),
                     typeRow >= 0 ? TYPE_KOL.value(typeRow, QStringLiteral("name")) : QVariant());
    }
}

void Tbank::setUpCalculatedFields()
{
    // Each name a calculation writes has to be declared here as well. This calculation captures
    // the module because it queries m_db; the others work from the row alone.
    T_kol.setCalculatedFields({QStringLiteral("sharhmahiat"), QStringLiteral("bedeh"), QStringLiteral("bestan"),
                               QStringLiteral("bed"), QStringLiteral("bes"), QStringLiteral("mand"),
                               QStringLiteral("mandeh"), QStringLiteral("man_bed"), QStringLiteral("man_bes"),
                               QStringLiteral("noe_kol")},
                              [this](DataSet &ds) { calculateKol(ds); });
    T_kol.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar"), QStringLiteral("man_bed"),
                          QStringLiteral("man_bes")});

    // The account is the first two characters of the subsidiary code, so "11005" gives "11".
    // calculateKol groups its sums by the same cut.
    t_moein.setCalculatedFields({QStringLiteral("hesab")}, [](DataSet &ds) {
        for (int row = 0; row < ds.rowCount(); ++row)
            ds.setValue(row, QStringLiteral("hesab"), ds.value(row, QStringLiteral("code")).toString().left(2));
    });
    t_moein.setMoneyFields(
        {QStringLiteral("bedehkar"), QStringLiteral("bestankar"), QStringLiteral("bodjeh"), QStringLiteral("vaghei")});

    t_kol_m.setCalculatedFields({QStringLiteral("bed"), QStringLiteral("bes")}, [](DataSet &ds) {
        for (int row = 0; row < ds.rowCount(); ++row) {
            for (const auto &[from, to] : {std::pair{QStringLiteral("bedehkar"), QStringLiteral("bed")},
                                           std::pair{QStringLiteral("bestankar"), QStringLiteral("bes")}}) {
                // A null amount turns into a single space, so the cell looks blank where a real
                // zero would show a figure. Half-even rounding sends a tie to the even neighbour.
                const QVariant v = ds.value(row, from);
                ds.setValue(row, to,
                            v.isNull() ? QStringLiteral(" ") : Money::fromDb(v).roundedHalfEven().toGroupedString());
            }
        }
    });
    t_kol_m.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar")});

    for (DataSet *book : {&roznameh, &daftar_kol}) {
        book->setCalculatedFields({QStringLiteral("pagenew")}, [](DataSet &ds) {
            for (int row = 0; row < ds.rowCount(); ++row) {
                const QVariant page = ds.value(row, QStringLiteral("page"));
                // A row without a page number gets no pagenew, because toInt() on a null would
                // show it as page 0.
                if (!page.isNull())
                    ds.setValue(row, QStringLiteral("pagenew"), page.toInt());
            }
        });
    }

    // The plain names of a user; the password has no plain form to show.
    q_user.setCalculatedFields({QStringLiteral("name"), QStringLiteral("LastName"), QStringLiteral("username")},
                               [](DataSet &ds) {
                                   // Each pair names the stored, scrambled column and then the
                                   // plain column it fills. Fname feeds username, while the
                                   // person's first name comes from ffname. A null stays unset and
                                   // is not passed to UnscrambleText.
                                   const std::pair<const char *, const char *> fields[] = {
                                       {"ffname", "name"}, {"llname", "LastName"}, {"Fname", "username"}};
                                   for (int row = 0; row < ds.rowCount(); ++row) {
                                       for (const auto &[stored, plain] : fields) {
                                           const QVariant v = ds.value(row, QLatin1String(stored));
                                           if (!v.isNull())
                                               ds.setValue(row, QLatin1String(plain), UnscrambleText(v.toString()));
                                       }
                                   }
                               });

    // A null part becomes an empty string but the space is still added, so a company without a
    // last_name ends in a space.
    t_company.setCalculatedFields({QStringLiteral("sharh")}, [](DataSet &ds) {
        for (int row = 0; row < ds.rowCount(); ++row)
            ds.setValue(row, QStringLiteral("sharh"),
                        ds.value(row, QStringLiteral("name")).toString() + QLatin1Char(' ') +
                            ds.value(row, QStringLiteral("last_name")).toString());
    });

    TreeHesabyear.setMoneyFields(
        {QStringLiteral("bed"), QStringLiteral("bes"), QStringLiteral("bedm"), QStringLiteral("besm")});
    tafsily.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar")});
}

// An unknown name gives null, so callers must check the result. The module keeps ownership of the
// dataset.
DataSet *Tbank::dataset(const QString &name) const { return m_byName.value(name.toLower()); }

DataSet *Tbank::reportConnection(const QString &name) const { return m_reports.value(name.toLower()); }

QStringList Tbank::reportConnectionNames() const
{
    // The hash has no fixed order, so the names are sorted to give the same list on every call.
    // They come back in lower case, such as "p_pageofdaftar".
    QStringList names = m_reports.keys();
    names.sort();
    return names;
}

Tbank_sanati::Tbank_sanati(QObject *parent) : QObject(parent)
{
    // The right and left columns show a star when their flag is set. The sum column works the
    // other way round: its star appears when sum_radif is false.
    rize_sorat_mali.setCalculatedFields(
        {QStringLiteral("right"), QStringLiteral("left"), QStringLiteral("sum")}, [](DataSet &ds) {
            for (int row = 0; row < ds.rowCount(); ++row) {
                ds.setValue(row, QStringLiteral("right"),
                            Db::toBool(ds.value(row, QStringLiteral("r_right"))) ? QStringLiteral("*") : QString());
                ds.setValue(row, QStringLiteral("left"),
                            Db::toBool(ds.value(row, QStringLiteral("r_left"))) ? QStringLiteral("*") : QString());
                ds.setValue(row, QStringLiteral("sum"),
                            Db::toBool(ds.value(row, QStringLiteral("sum_radif"))) ? QString() : QStringLiteral("*"));
            }
        });
}

// This module stores no connection of its own, so the caller passes an open one.
void Tbank_sanati::openMonths(const QSqlDatabase &db, const QString &year)
{
    OpenQuery(month, db, QStringLiteral("SELECT * FROM month WHERE r_year = ? ORDER BY no_month"), {year.toInt()});
}
