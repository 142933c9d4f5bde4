/*
 * Holds one session object, created on first use and shared by reference, from which the accessors
 * return copies of single fields.
 */
#include "Session.h"

SessionContext &Session()
{
    static SessionContext session;
    return session;
}

QString GetFiscalYear() { return Session().fiscalYear; }
QString GetUserCode() { return Session().userCode; }
int GetCompanyId() { return Session().companyId; }
QString GetToday() { return Session().todayDate; }
QString StartDirectory() { return Session().currentDirectory; }
