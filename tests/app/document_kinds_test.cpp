// The kinds of document the program declares: one declaration per kind, no
// two voucher tags that could name each other's lines, every posting kind
// with its tag and back-link, and a voucher line that leads back to its
// document.

#include "assets/AssetCards.h"
#include "documents/DocumentKinds.h"
#include "documents/StockDocuments.h"
#include "invoices/Invoices.h"
#include "production/ProductionSheets.h"
#include "treasury/TreasuryDocuments.h"
#include "vouchers/VoucherKind.h"
#include "weighbridge/Tickets.h"

#include <QSet>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace DocumentKinds;

const QList<const Kind *> &programKinds()
{
    static const QList<const Kind *> kinds{&Invoices::InvoiceKind,
                                           &Treasury::ReceiptKind,
                                           &Treasury::PaymentKind,
                                           &Weighbridge::TicketKind,
                                           &StockDocuments::StockDocumentKind,
                                           &ProductionSheets::SheetKind,
                                           &AssetCards::AssetCardKind,
                                           &Vouchers::VoucherKind};
    return kinds;
}

TEST(DocumentKindsTest, EveryKindIsDeclaredOnceAndNoTwoTagsCanNameEachOthersLines)
{
    const QList<const Kind *> all = declared();
    for (const Kind *k : programKinds())
        EXPECT_TRUE(all.contains(k)) << k->table.text();
    QSet<int> ids;
    for (int i = 0; i < all.size(); ++i) {
        EXPECT_FALSE(ids.contains(int(all[i]->id))) << all[i]->table.text();
        ids.insert(int(all[i]->id));
        if (all[i]->posting) {
            EXPECT_TRUE(all[i]->posting->tag && *all[i]->posting->tag) << all[i]->table.text();
            EXPECT_FALSE(all[i]->posting->backLinks.isEmpty()) << all[i]->table.text();
        }
        for (int j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(tagsClash(*all[i], *all[j])) << all[i]->table.text() << " " << all[j]->table.text();
    }
    // A tag that another begins, or one it begins, is refused at declaration
    // (every id is taken: the clash stands on an id of none, so that only its
    // tag can be refused).
    for (const char *tag : {"factor", "Inout3", "Baskoo", "DaryaftX"}) {
        Kind clash{.id = static_cast<KindId>(100), .table = "list_asnad", .number = "sanad_no"};
        clash.posting = VoucherLink{.tag = tag, .backLinks = {{"list_asnad", "sanad_no"}}};
        EXPECT_THROW(declare(clash), std::logic_error) << tag;
    }
    EXPECT_EQ(declared().size(), all.size());
}

TEST(DocumentKindsTest, AVoucherLineLeadsBackToItsDocument)
{
    const struct {
        const Kind *kind;
        Key key;
        QString atf1, mostNo, note;
    } cases[] = {
        {&Invoices::InvoiceKind, {1403, 12}, "factor12", "12", ""},
        {&Treasury::ReceiptKind, {1403, 7}, "Daryaft7", "CHQ-5", ""},
        {&Treasury::PaymentKind, {1403, 9}, "Pardakht9", "", ""},
        {&Weighbridge::TicketKind, {1403, 31}, "Baskool", "31", ""},
        {&StockDocuments::StockDocumentKind, {QStringLiteral("1403"), 4, {2, 31}}, "Inout31", "4", "2"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(voucherTag(*c.kind, c.key), c.atf1);
        const auto s = sourceOfLine(c.key.year, c.atf1, c.mostNo, c.note);
        ASSERT_TRUE(s) << c.atf1.toStdString();
        EXPECT_EQ(s->kind, c.kind) << c.atf1.toStdString();
        EXPECT_EQ(s->key.number, c.key.number) << c.atf1.toStdString();
        for (int i = 0; i < c.key.values.size(); ++i)
            EXPECT_EQ(s->key.values.value(i).toLongLong(), c.key.values.at(i).toLongLong()) << c.atf1.toStdString();
    }
    // A line written by hand, or of no kind, leads nowhere.
    EXPECT_FALSE(sourceOfLine(1403, QString(), "5", ""));
    EXPECT_FALSE(sourceOfLine(1403, "Unknown5", "5", ""));
    EXPECT_FALSE(sourceOfLine(1403, "Baskool", "", ""));
}

} // namespace
