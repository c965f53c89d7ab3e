/*
 * Finds up to cap stock numbers for a search text. An empty normalised code returns the first cap
 * items by stokno. Otherwise, results are filled in order from exact code matches, then code
 * prefix matches, then name word-prefix matches. Collector drops duplicates and stops each stage
 * once the cap is reached.
 */
#include "search.h"

#include "database.h"
#include "textnorm.h"

#include <QStringList>
#include <unordered_set>

namespace b2b::server {

namespace {

constexpr int kMaxWords = 8;

// Keeps stock numbers in first-added order, skipping repeats and anything past the cap. A cap of
// zero or less makes it full from the start.
class Collector {
public:
    explicit Collector(int cap) : cap_(cap) {}
    bool full() const { return int(out.size()) >= cap_; }
    bool add(int stokno) {
        if (full() || !seen_.insert(stokno).second) return false;
        out.push_back(stokno);
        return true;
    }
    int room() const { return cap_ - int(out.size()); }
    std::vector<int> out;

private:
    int cap_;
    std::unordered_set<int> seen_;
};

void nameMatches(Database &db, QStringList words, Collector &c) {
    if (words.size() > kMaxWords) words = words.mid(0, kMaxWords);
    // Twice the remaining room plus 16 candidates are requested, leaving spare room for repeats. A
    // room of 10 asks for 36.
    for (int stokno : itemsWithWordPrefixes(db, words, c.room() * 2 + 16)) {
        if (c.full()) break;
        c.add(stokno);
    }
}

} // namespace

std::vector<int> searchCatalogue(Database &db, const QString &text, int cap) {
    Collector c(cap);
    const QString code = normaliseCode(text);
    if (code.isEmpty()) {
        Sql q(db, QStringLiteral("SELECT stokno FROM items ORDER BY stokno LIMIT ?"));
        q.bind(cap).exec();
        while (q.next()) c.add(q.toInt(0));
        return std::move(c.out);
    }
    {
        Sql q(db, QStringLiteral("SELECT stokno FROM item_codes WHERE code = ? ORDER BY stokno LIMIT ?"));
        q.bind(code).bind(cap).exec();
        while (q.next()) c.add(q.toInt(0));
    }
    if (!c.full()) {
        // code > ? skips the exact matches already added, and the upper bound restricts results to
        // codes that start with code. Without an ORDER BY, row order is whatever the database
        // returns.
        Sql q(db, QStringLiteral("SELECT stokno FROM item_codes WHERE code > ? AND code < ? LIMIT ?"));
        q.bind(code).bind(Database::prefixUpperBound(code)).bind(c.room() * 2 + 16).exec();
        while (q.next() && !c.full()) c.add(q.toInt(0));
    }
    if (!c.full()) {
        const QStringList words = normaliseWords(text);
        if (!words.isEmpty()) nameMatches(db, words, c);
    }
    return std::move(c.out);
}

} // namespace b2b::server
