/*
 * Loads a list into a RecordSet off the UI thread and shows it in a DataGrid. Yukle clones the
 * connection and copies the request, runs the call in TAwait's work function, and bitir then
 * installs the answer only if it is still the newest load and the customer number is unchanged.
 * basla and bitir count overlapping loads, so the grid is disabled and detached once and restored
 * when the last one ends.
 */
#include "listeyukle.h"

#include "beklesinu.h"
#include "grid.h"
#include "proxim.h"
#include "uiseam.h"
#include "utils.h"

#include <optional>

namespace b2b {

struct YukSonucu {
    std::optional<TableData> data;
    QString hata;
};

ListeYukleyici::ListeYukleyici(DataGrid *grid, RecordSet *rs, QObject *parent)
    : QObject(parent), grid_(grid), rs_(rs) {}

void ListeYukleyici::basla() {
    // Only the first of overlapping loads disables and detaches the grid; later ones only raise
    // the count.
    if (bekleyen_++ > 0) return;
    if (mesgul_) mesgul_(true);
    if (grid_) {
        grid_->setEnabled(false);
        grid_->detach();
        grid_->beginUpdate();
    }
}

void ListeYukleyici::Yukle(const Connection &model, const TSonucBilgisi &bilgi, Cagri cagri,
                           std::function<void(Sonuc)> sonra) {
    basla();
    const quint64 nesil = ++nesil_;
    // The worker uses its own cloned connection, never the caller's, and closes it when done.
    std::shared_ptr<Connection> conn(model.Clone().release());
    auto kopya = std::make_shared<TSonucBilgisi>(bilgi);
    auto sonuc = std::make_shared<YukSonucu>();
    const int cari = bilgi.CARINO();
    // The caller's live object, read again in bitir to detect a customer switch; it must outlive
    // the load.
    const TSonucBilgisi *canli = &bilgi;
    TAwait([conn, kopya, sonuc, cagri] {
        try {
            if (!BaglantiKur(*conn, 0)) {
                sonuc->hata = kBaglantiKurulamiyor;
            } else {
                TServerMethods1Client proxy(*conn);
                TableData d = cagri(proxy, *kopya);
                d.validate();
                sonuc->data = std::move(d);
            }
        } catch (...) {
            sonuc->data.reset();
            sonuc->hata = HataMetni(std::current_exception());
        }
        conn->Close();
    }).Await(this, [this, nesil, cari, canli, sonuc, sonra] { bitir(nesil, cari, canli, sonuc, sonra); });
}

void ListeYukleyici::bitir(quint64 nesil, int cari, const TSonucBilgisi *canli, std::shared_ptr<YukSonucu> s,
                           std::function<void(Sonuc)> sonra) {
    Sonuc sonuc = Sonuc::Atildi;
    // A newer load of the same list, or a customer switch meanwhile, makes this answer stale.
    if (nesil == nesil_ && canli->CARINO() == cari && rs_) {
        sonuc = Sonuc::Basarisiz;
        if (s->data) {
            try {
                rs_->Load(std::move(*s->data));
                SayiFormatla(*rs_);
                if (kurulumSonrasi_) kurulumSonrasi_(*rs_);
                sonuc = Sonuc::Yuklendi;
            } catch (...) {
                // The record set keeps its previous rows when an answer does not fit it.
                sonuc = Sonuc::Basarisiz;
            }
        }
    }
    // The grid is reattached and enabled only when the last pending load has finished, whatever
    // its outcome.
    if (--bekleyen_ == 0) {
        if (grid_) {
            grid_->attach();
            grid_->endUpdate();
            grid_->setEnabled(true);
        }
        if (mesgul_) mesgul_(false);
    }
    if (sonuc == Sonuc::Basarisiz && hataGoster_)
        MesajKutusu(kBaglantiKurulamiyor, MsgKind::Error, mbOK, dbOK, grid_ ? grid_->window() : nullptr);
    // Callbacks skip discarded answers, while bitti is emitted for every load, discarded ones
    // included.
    if (sonuc != Sonuc::Atildi && sonra) sonra(sonuc);
    Q_EMIT bitti(sonuc);
}

} // namespace b2b
