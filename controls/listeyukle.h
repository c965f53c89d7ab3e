#pragma once
// The background load every list uses: on the UI thread the grid is disabled, detached and
// frozen and the busy indicator runs; a worker calls the server on its own connection and decodes
// the answer; back on the UI thread the rows are installed (or the old ones kept on failure).
//
// Three rules beyond the plain load:
//  - a failure on either side (no connection, failed call, an answer the record set refuses) is a
//    failed load: error dialog, previous rows kept, grid enabled and reattached;
//  - when the same grid is loaded again before an earlier load returned, the earlier result is
//    dropped and the grid comes back when the last load has ended;
//  - a result that arrives for a customer that is no longer current is dropped.

#include "connection.h"
#include "recordset.h"
#include "transfer.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace b2b {

class DataGrid;
class TServerMethods1Client;

class ListeYukleyici : public QObject {
    Q_OBJECT
public:
    using Cagri = std::function<TableData(TServerMethods1Client &, const TSonucBilgisi &)>;
    enum class Sonuc { Yuklendi, Basarisiz, Atildi };

    // `grid` may be null (a list without a view); `rs` receives the rows.
    ListeYukleyici(DataGrid *grid, RecordSet *rs, QObject *parent = nullptr);

    // Called with true when the first load starts and with false when the last one ended.
    void setMesgul(std::function<void(bool)> fn) { mesgul_ = std::move(fn); }
    // Runs on the UI thread after new rows were installed and before the view is reattached
    // (formats, computed columns).
    void setKurulumSonrasi(std::function<void(RecordSet &)> fn) { kurulumSonrasi_ = std::move(fn); }
    // Whether the failure dialog is shown (true by default).
    void setHataGoster(bool on) { hataGoster_ = on; }

    // Starts a load. `model` gives the connection parameters, `bilgi` is the live login record:
    // a copy travels to the worker and its customer is checked again when the answer is back.
    // `sonra` runs on the UI thread after the grid came back, unless the result was dropped.
    void Yukle(const Connection &model, const TSonucBilgisi &bilgi, Cagri cagri,
               std::function<void(Sonuc)> sonra = {});

    // The rows were replaced by other means (a foreground reload): loads still running are dropped
    // when they return; the grid comes back as usual when the last one ended.
    void Gecersizle() { ++nesil_; }

    bool Yukleniyor() const { return bekleyen_ > 0; }
    int Bekleyen() const { return bekleyen_; }

Q_SIGNALS:
    void bitti(b2b::ListeYukleyici::Sonuc sonuc);

private:
    void basla();
    void bitir(quint64 nesil, int cari, const TSonucBilgisi *canli, std::shared_ptr<struct YukSonucu> s,
               std::function<void(Sonuc)> sonra);

    QPointer<DataGrid> grid_;
    QPointer<RecordSet> rs_;
    std::function<void(bool)> mesgul_;
    std::function<void(RecordSet &)> kurulumSonrasi_;
    bool hataGoster_ = true;
    int bekleyen_ = 0;
    quint64 nesil_ = 0;
};

} // namespace b2b
