#pragma once
// The depreciation run: the year's depreciation of every card of the year
// whose state takes part (`amvalVazeiat.mohasebeh` 1), written into the
// card with the run's date. Computed exactly: the rate is taken as the
// decimal it was typed as and the one rounding (to whole rials, halves to
// the even rial) is of an exact ratio.

#include "Money.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace Depreciation {

/// The days of the year after the end of month m (the first six months of
/// 31 days, the next five of 30, the last of 29): 365 − 31·m below 6,
/// 359 − 30·m from 6 to 11, 0 from 12 on.
int daysAfterMonth(int month);
/// The month of an in-use date: characters 6 and 7 as a number; nullopt
/// when they are not two digits.
std::optional<int> monthOf(const QString &date);

/// The year's depreciation of one card: straight line (method 0) cost × f ÷
/// rate, declining balance (1) (cost − opening) × f × rate ÷ 100, f = days ÷
/// 365, rounded half to even; −1 for a rate not above 0 (or empty), 0 for
/// another method. When cost − opening − D is 0, D is one rial less.
/// Throws MoneyOverflow when the figure does not fit an amount.
Money yearDepreciation(int month, const QVariant &method, const QVariant &rate, Money price, Money opening);

/// Runs over the year's cards. Every card is read and computed first; when
/// a card's in-use date has no month (or a figure does not fit) the run is
/// refused naming the cards, nothing written (UserError). Otherwise every
/// card is written in one transaction. `progress` (position, count) is
/// called as cards are written. Returns the number of cards.
int run(const QSqlDatabase &db, const QString &year, const QString &today,
        const std::function<void(int, int)> &progress = {});

} // namespace Depreciation
