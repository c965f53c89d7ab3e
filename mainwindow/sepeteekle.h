#pragma once
// Adding an item to the basket from a list: which rows of the source fill the add-to-basket
// dialog, and the item's large picture.

#include "connection.h"
#include "recordset.h"

#include <QString>
#include <exception>

namespace b2b {

class TAsyncResim;
class Tstokayarinti;

// The lists an item is added from; each fills the dialog a little differently.
enum class EklemeKaynagi { Stok, Yeniler, Kampanya };

// Fills the dialog from the current row of `kaynak`; representatives (types 1 and 2) may change
// the price and the rates.
void SepeteEkleDoldur(Tstokayarinti &d, RecordSet &kaynak, EklemeKaynagi tur, int musteriTipi);

// The item's large picture over `bagc` into `resim`. A declared size of 0 or fewer bytes than
// declared show nothing; a failure is shown as "type: text" and the caller goes on.
void ResimGetir(Connection &bagc, int stokno, TAsyncResim *resim);

// "Type: text" of a failure.
QString HataTuruVeMetni(std::exception_ptr e);

} // namespace b2b
