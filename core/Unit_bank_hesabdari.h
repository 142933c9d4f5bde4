#pragma once
// The main data module: the shared connection, the shared command, the
// session records, the settings row, the year lists of accounts and
// vouchers, small look-up tables and the report data connections.
// Created once at start-up; reached as `bank`.

#include "ChangeNotices.h"
#include "DataSet.h"

#include <QHash>
#include <QList>
#include <functional>
#include <QObject>
#include <QSqlDatabase>

class DataLink;

class Tbank : public QObject {
    Q_OBJECT
public:
    static constexpr const char *ConnectionName = "bank";

    explicit Tbank(QObject *parent = nullptr);
    ~Tbank() override;

    /// The folder whose "Tondrel.udl" names the shared connection (the
    /// current folder when the module was created).
    QString dataLinkPath() const { return m_dataLinkPath; }

    /// Opens the shared connection from the data-link file and brings its
    /// schema up to date. Throws DataLinkError or DbError.
    void openConnection();
    /// Opens the shared connection on an already opened database (tests).
    void useConnection(const QSqlDatabase &db);
    QSqlDatabase connection() const { return m_db; }
    /// True once the shared connection is open, also while it is lost: the next
    /// statement on it reopens it.
    bool isConnected() const;

    /// The shared command: one INSERT, UPDATE, DELETE or CREATE TABLE
    /// with bound values; returns the rows it changed.
    int execCommand(const QString &sql, const QVariantList &binds = {});

    /// Datasets opened at start-up: q_user, t_setting, t_type_sanad,
    /// type_hesab, t_company, t_kol_m.
    void openStartupDatasets();
    /// The year lists, closed and opened for a fiscal year in order.
    void openYearDatasets(const QString &year, const QString &costCentreGroup, const QString &staffGroup);

    /// Reads a shared list again for what other workstations wrote since it
    /// was read, where a window has always shown them afresh (the year
    /// panel, the active workstations). This workstation's own changes come
    /// by the change notices (ChangeNotices.h): never call this after a write.
    void readAgain(DataSet &list);
    /// Empties the turnover summary's work table (shared by every
    /// workstation) and its list t_kol_m.
    void emptyTurnoverSummary();

    /// Makes sure a company has its logo row (arm.no = company id).
    void ensureLogoRow(int companyId);

    /// Balances of one general account by its nature.
    struct KolBalance {
        qint64 bedeh = 0; // debit sum (ten-thousandths)
        qint64 bestan = 0;
        qint64 manBed = 0;
        qint64 manBes = 0;
    };
    static KolBalance balanceByNature(qint64 debit, qint64 credit, const QVariant &mahiat);
    static QString natureCaption(const QVariant &mahiat);

    /// A dataset by its component name ("T_kol", "t_moein", ...).
    DataSet *dataset(const QString &name) const;
    /// Report data connections: "p_company" -> t_company, ...
    DataSet *reportConnection(const QString &name) const;
    QStringList reportConnectionNames() const;

    // session datasets
    DataSet q_user{QStringLiteral("q_user")};
    DataSet r_year{QStringLiteral("r_year")};
    DataSet t_company{QStringLiteral("t_company")};
    DataSet t_arm{QStringLiteral("t_arm")};
    DataSet t_setting{QStringLiteral("t_setting")};
    DataSet t_entegal{QStringLiteral("t_entegal")};
    DataSet pi_on{QStringLiteral("pi_on")};
    // year datasets
    DataSet TreeHesabyear{QStringLiteral("TreeHesabyear")};
    DataSet t_mahal_hazineh{QStringLiteral("t_mahal_hazineh")};
    DataSet t_personel{QStringLiteral("t_personel")};
    DataSet t_list_asnad{QStringLiteral("t_list_asnad")};
    DataSet T_kol{QStringLiteral("T_kol")};
    DataSet t_moein{QStringLiteral("t_moein")};
    DataSet t_accountent{QStringLiteral("t_accountent")};
    DataSet tafsily{QStringLiteral("tafsily")};
    // look-up tables
    DataSet t_type_sanad{QStringLiteral("t_type_sanad")};
    DataSet TYPE_KOL{QStringLiteral("TYPE_KOL")};
    DataSet type_moein{QStringLiteral("type_moein")};
    DataSet type_hazineh{QStringLiteral("type_hazineh")};
    DataSet type_hesab{QStringLiteral("type_hesab")};
    DataSet t_tafsily_group{QStringLiteral("t_tafsily_group")};
    // access rights
    DataSet t_accessGrade{QStringLiteral("t_accessGrade")};
    DataSet T_formList{QStringLiteral("T_formList")};
    DataSet t_TreeTable{QStringLiteral("t_TreeTable")};
    // other shared datasets
    DataSet t_kol_m{QStringLiteral("t_kol_m")};
    DataSet roznameh{QStringLiteral("roznameh")};
    DataSet daftar_kol{QStringLiteral("daftar_kol")};
    DataSet pageOfdaftar{QStringLiteral("pageOfdaftar")};
    DataSet k{QStringLiteral("k")};
    DataSet q{QStringLiteral("q")};
    DataSet qtotal{QStringLiteral("qtotal")};
    DataSet acc{QStringLiteral("acc")};

private:
    /// The lists that show what a notice changed, read again when open.
    void changed(const Changes::Notice &notice);
    void setUpCalculatedFields();
    void calculateKol(DataSet &kol);

    QString m_dataLinkPath;
    QSqlDatabase m_db;
    bool m_ownsConnection = false;
    QHash<QString, DataSet *> m_byName;
    QHash<QString, DataSet *> m_reports;
};

/// The cost-accounting data module, as far as the core needs it: the months
/// of the year and the financial-statement lists.
class Tbank_sanati : public QObject {
    Q_OBJECT
public:
    explicit Tbank_sanati(QObject *parent = nullptr);

    void openMonths(const QSqlDatabase &db, const QString &year);

    DataSet month{QStringLiteral("month")};
    // cost centres of a year (look-ups makaz_tashim, sharh_markaz_hazineh,
    // sharh_type_moein), allocation quantities and bases, units of measure;
    // opened by the cost library
    DataSet j1{QStringLiteral("j1")};
    DataSet j4{QStringLiteral("j4")};
    DataSet mabnaye_tashim{QStringLiteral("mabnaye_tashim")};
    DataSet vahed{QStringLiteral("vahed")};
    // budgets, products and consumption; set up and opened by the cost
    // library (time_jazb with its calculated times)
    DataSet bodjeh_tolid{QStringLiteral("bodjeh_tolid")};
    DataSet bodjeh_mavad{QStringLiteral("bodjeh_mavad")};
    DataSet time_jazb{QStringLiteral("time_jazb")};
    DataSet type_kala{QStringLiteral("type_kala")};
    DataSet masrafi_mavad_dar_markaz_hazineh{QStringLiteral("masrafi_mavad_dar_markaz_hazineh")};
    DataSet list_sorathaye_mali{QStringLiteral("list_sorathaye_mali")};
    DataSet rize_sorat_mali{QStringLiteral("rize_sorat_mali")};
};

/// The data modules of this run (null before start-up creates them).
Tbank *bank();
Tbank_sanati *bank_sanati();
/// Sets the data modules of this run, then runs the hooks below.
void setDataModules(Tbank *main, Tbank_sanati *cost);
/// Data modules of later subsystems (the inventory module bank_anbardari)
/// are made right after bank_sanati by hooks their libraries add at start-up;
/// a hook gets the owner of bank_sanati as the parent of what it makes.
using DataModuleHook = std::function<void(QObject *owner)>;
void addDataModuleHook(DataModuleHook hook);
