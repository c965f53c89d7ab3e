#pragma once
// Edit boxes whose letters become upper case as they are typed or pasted. The same text on every
// desktop: the locale's own upper-casing is never used (see BuyukHarf in utils.h).

#include "utils.h"

#include <QValidator>

namespace b2b {

enum class BuyukHarfKipi {
    Turkce, // "ş" -> "Ş", "i" and "ı" -> "I" (login fields, customer search)
    Latin,  // Turkish letters to plain Latin capitals (stock search box)
};

class BuyukHarfDogrulayici : public QValidator {
public:
    explicit BuyukHarfDogrulayici(QObject *parent = nullptr, BuyukHarfKipi kip = BuyukHarfKipi::Turkce)
        : QValidator(parent), kip_(kip) {}
    State validate(QString &input, int &) const override {
        input = kip_ == BuyukHarfKipi::Latin ? LatinBuyukHarf(input) : BuyukHarf(input);
        return Acceptable;
    }
    BuyukHarfKipi kip() const { return kip_; }

private:
    BuyukHarfKipi kip_;
};

} // namespace b2b
